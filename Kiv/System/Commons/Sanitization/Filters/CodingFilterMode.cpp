#include "Kiv/System/Commons/Sanitization/Filters/CodingFilterMode.hpp"

namespace Kiv::System::Commons::Sanitization::Filters
{

const Kiv::EnumDictionary<CodingFilterMode>& GetEnumDictionary(CodingFilterMode)
{
    static const Kiv::EnumDictionary<CodingFilterMode> dictionary("",
        {
            {CodingFilterMode::None, "None"},
            {CodingFilterMode::EncoderMode, "EncoderMode"},
            {CodingFilterMode::DecoderMode, "DecoderMode"},
        });
    return dictionary;
}

} // namespace Kiv::System::Commons::Sanitization::Filters
