#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayoutKind.hpp"

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
{

const Kiv::EnumDictionary<DataLayoutKind>& GetEnumDictionary(DataLayoutKind)
{
    static const Kiv::EnumDictionary<DataLayoutKind> dictionary("", {
        {DataLayoutKind::None, "None"},
        {DataLayoutKind::Explicit, "Explicit"},
        {DataLayoutKind::Sequential, "Sequential"},
        {DataLayoutKind::Sorted, "Sorted"},
    });
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
