#include "Kiv/System/Commons/Io/SeekOrigin.hpp"

namespace Kiv::System::Commons::Io
{

const Kiv::EnumDictionary<SeekOrigin>& GetEnumDictionary(SeekOrigin)
{
    static const Kiv::EnumDictionary<SeekOrigin> dictionary(
        "", {
                {SeekOrigin::None, "None"},
                {SeekOrigin::Begin, "Begin"},
                {SeekOrigin::Current, "Current"},
                {SeekOrigin::End, "End"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, SeekOrigin value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, SeekOrigin& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Io
