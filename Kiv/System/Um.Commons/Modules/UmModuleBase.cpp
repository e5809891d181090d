#include "Kiv/System/Um.Commons/Modules/UmModuleBase.hpp"

#include "Kiv/TypeName.hpp"

#include <typeinfo>

namespace Kiv::System::Um::Commons::Modules
{

String UmModuleBase::GetModuleName() const
{
    const char* mangled = typeid(*this).name();
    if (*mangled == '*')
    {
        ++mangled;
    }
    return TypeName<void>(mangled, false).GetName().Replace("::", ".");
}

} // namespace Kiv::System::Um::Commons::Modules
