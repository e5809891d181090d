#include "Kiv/Hardware/Commons/Settings/SettingField.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"

#include <utility>

namespace Kiv::Hardware::Commons::Settings
{

using System::Commons::ArgumentException;
using System::Commons::InvalidConfigException;

SettingField::SettingField(std::uint32_t lineLen) : lineLen(lineLen)
{
    if (lineLen == 0)
    {
        throw InvalidConfigException("Invalid lineLen 0 in SettingField!");
    }
}

void SettingField::AddLine(Line line)
{
    this->lines.push_back(std::move(line));
}

const String& SettingField::GetSetting(std::uint32_t line, std::uint32_t element) const
{
    if (line == 0 || line > this->lines.size())
    {
        throw ArgumentException(ArgumentException::defaultMessage, "line", line);
    }
    if (element == 0 || element > this->lineLen)
    {
        throw ArgumentException(ArgumentException::defaultMessage, "element", element);
    }
    return this->lines[line - 1].at(element - 1);
}

} // namespace Kiv::Hardware::Commons::Settings
