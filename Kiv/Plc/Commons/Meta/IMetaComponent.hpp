#pragma once

namespace Kiv::Plc::Commons::Meta
{

class IDataInfoProvider;

// A component that publishes variables. What a data navigator is belongs to the
// components that have one; the meta domain never asks for it.
class IMetaComponent
{
public:
    virtual ~IMetaComponent() = default;

    virtual IDataInfoProvider& GetDataInfoProvider(bool background) = 0;
    virtual void* GetDataNavigator() = 0;
};

} // namespace Kiv::Plc::Commons::Meta
