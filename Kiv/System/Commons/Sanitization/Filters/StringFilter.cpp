#include "Kiv/System/Commons/Sanitization/Filters/StringFilter.hpp"

#include <utility>

namespace Kiv::System::Commons::Sanitization::Filters
{

const Kiv::EnumDictionary<StringFilterKind>& GetEnumDictionary(StringFilterKind)
{
    static const Kiv::EnumDictionary<StringFilterKind> dictionary("",
        {
            {StringFilterKind::None, "None"},
            {StringFilterKind::NewLine, "NewLine"},
        });
    return dictionary;
}

StringFilter::StringFilter(StringFilterKind kind, String name) : FilterBase<String>(std::move(name)), kind(kind)
{
}

String StringFilter::Apply(const String& input) const
{
    if (this->kind == StringFilterKind::NewLine)
    {
        return this->ApplyNewLineFilter(input);
    }
    return input;
}

String StringFilter::ApplyNewLineFilter(const String& input) const
{
    String output;
    output.reserve(input.size());
    for (const char c : input)
    {
        if (c != '\r' && c != '\n')
        {
            output.push_back(c);
        }
    }
    return output;
}

} // namespace Kiv::System::Commons::Sanitization::Filters
