#include "Kiv/Plc/Commons/Endianness.hpp"

namespace Kiv
{

const Kiv::EnumDictionary<Endianness>& GetEnumDictionary(Endianness)
{
    // Current repeats LittleEndian's value: the first pair counts, so the
    // word "Current" is neither written nor read.
    static const Kiv::EnumDictionary<Endianness> dictionary("", {
        {Endianness::None, "None"},
        {Endianness::BigEndian, "BigEndian"},
        {Endianness::LittleEndian, "LittleEndian"},
        {Endianness::Current, "Current"},
    });
    return dictionary;
}

} // namespace Kiv
