#pragma once

#include "Kiv/BasicVersion.hpp"

namespace Kiv::System::Acf
{

class IComponentFactory;

// The object a component library's entry KivDynamicLibraryMain returns.
class ILibrary
{
public:
    virtual ~ILibrary() = default;

    virtual IComponentFactory& GetComponentFactory() = 0;
    virtual const BasicVersion& GetVersion() const = 0;
};

} // namespace Kiv::System::Acf
