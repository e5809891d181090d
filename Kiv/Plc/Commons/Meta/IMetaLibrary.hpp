#pragma once

namespace Kiv::Plc::Commons::Meta
{

class ITypeInfoProvider;
class IChangeNavigator;

// A component library that publishes types.
class IMetaLibrary
{
public:
    virtual ~IMetaLibrary() = default;

    virtual const char* GetNamespace() const = 0;
    virtual ITypeInfoProvider& GetTypeInfoProvider(bool background) = 0;
    virtual IChangeNavigator* GetChangeNavigator() = 0;
};

} // namespace Kiv::Plc::Commons::Meta
