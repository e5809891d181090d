#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::Hardware::Commons::Settings
{

// A table of setting values with a fixed number of columns, as a hardware
// module receives it in its module settings. A plain value; used by one
// thread at a time.
class SettingField
{
public:
    using Line = std::vector<String>;

    // InvalidConfigException "Invalid lineLen 0 in SettingField!" for 0.
    explicit SettingField(std::uint32_t lineLen);

    std::uint32_t GetLineLen() const noexcept
    {
        return this->lineLen;
    }
    std::uint32_t GetLineCount() const noexcept
    {
        return static_cast<std::uint32_t>(this->lines.size());
    }

    // Appends the line as it is; its length is not tested.
    void AddLine(Line line);

    // Line and column count from 1. ArgumentException naming "line" for a
    // line out of range (tested first), "element" for a column out of range;
    // a column beyond a shorter line added through AddLine raises
    // std::out_of_range.
    const String& GetSetting(std::uint32_t line, std::uint32_t element) const;

    bool operator==(const SettingField& other) const = default;

private:
    std::uint32_t lineLen;
    std::vector<Line> lines;
};

} // namespace Kiv::Hardware::Commons::Settings
