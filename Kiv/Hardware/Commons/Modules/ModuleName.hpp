#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/TypeName.hpp"

namespace Kiv::Hardware::Commons::Modules
{

// The name of a hardware module: the full type name of its module interface
// with each "::" written as ".". Component, module libraries and settings
// document all use it, compared exactly.
template <class IModule>
String ModuleNameOf()
{
    return TypeName<IModule>().GetName().Replace("::", ".");
}

} // namespace Kiv::Hardware::Commons::Modules
