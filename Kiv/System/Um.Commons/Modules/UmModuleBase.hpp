#pragma once

#include "Kiv/System/Um.Commons/Modules/IUmModule.hpp"

namespace Kiv::System::Um::Commons::Modules
{

// Names a module after the dotted full name of its most derived class.
class UmModuleBase : public IUmModule
{
public:
    // Raises Kiv::Exception "Demangling of type name '{0}' failed." when the
    // name cannot be demangled.
    String GetModuleName() const override;
};

} // namespace Kiv::System::Um::Commons::Modules
