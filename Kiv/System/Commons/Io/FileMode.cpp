#include "Kiv/System/Commons/Io/FileMode.hpp"

namespace Kiv::System::Commons::Io
{

const Kiv::EnumDictionary<FileMode>& GetEnumDictionary(FileMode)
{
    static const Kiv::EnumDictionary<FileMode> dictionary(
        "", {
                {FileMode::None, "None"},
                {FileMode::CreateNew, "CreateNew"},
                {FileMode::Create, "Create"},
                {FileMode::Open, "Open"},
                {FileMode::OpenOrCreate, "OpenOrCreate"},
                {FileMode::Truncate, "Truncate"},
                {FileMode::Append, "Append"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, FileMode value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, FileMode& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Io
