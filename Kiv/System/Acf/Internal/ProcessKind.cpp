#include "Kiv/System/Acf/Internal/ProcessKind.hpp"

namespace Kiv::System::Acf::Internal
{

const Kiv::EnumDictionary<ProcessKind>& GetEnumDictionary(ProcessKind)
{
    static const Kiv::EnumDictionary<ProcessKind> dictionary(
        "", {{ProcessKind::None, "None"}, {ProcessKind::Main, "Main"}, {ProcessKind::Child, "Child"}});
    return dictionary;
}

} // namespace Kiv::System::Acf::Internal
