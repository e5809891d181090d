#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/EnumDictionary.hpp"
#include "Kiv/System/Commons/Sanitization/FilterBase.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Sanitization::Filters
{

enum class StringFilterKind : std::int32_t
{
    None = 0,
    // Removes carriage returns and line feeds.
    NewLine = 1,
};

const Kiv::EnumDictionary<StringFilterKind>& GetEnumDictionary(StringFilterKind);

KIV_ENUM_STREAM_OPERATORS(StringFilterKind)

// Applied to texts from outside (messages of other components, file contents)
// before they are logged, so that they cannot forge log lines.
class StringFilter : public FilterBase<String>
{
public:
    StringFilter(StringFilterKind kind, String name);

    // For NewLine the text without line breaks; for any other kind a copy.
    String Apply(const String& input) const override;

    // Every carriage return (0x0D) and line feed (0x0A) removed, nothing put
    // in their place; every other byte kept in order.
    String ApplyNewLineFilter(const String& input) const;

    StringFilterKind GetKind() const noexcept { return this->kind; }

private:
    StringFilterKind kind;
};

} // namespace Kiv::System::Commons::Sanitization::Filters
