#include "Kiv/System/Commons/Io/FileAccess.hpp"

namespace Kiv::System::Commons::Io
{

const Kiv::EnumDictionary<FileAccess>& GetEnumDictionary(FileAccess)
{
    static const Kiv::EnumDictionary<FileAccess> dictionary(
        "", {
                {FileAccess::None, "None"},
                {FileAccess::Read, "Read"},
                {FileAccess::Write, "Write"},
                {FileAccess::ReadWrite, "ReadWrite"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, FileAccess value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, FileAccess& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Io
