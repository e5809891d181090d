#include "Kiv/System/Commons/Encoding/EncodingResult.hpp"

namespace Kiv::System::Commons::Encoding
{

const Kiv::EnumDictionary<EncodingResult>& GetEnumDictionary(EncodingResult)
{
    static const Kiv::EnumDictionary<EncodingResult> dictionary("",
        {
            {EncodingResult::None, "None"},
            {EncodingResult::Success, "Success"},
            {EncodingResult::Partial, "Partial"},
            {EncodingResult::InvalidChar, "InvalidChar"},
            {EncodingResult::Error, "Error"},
            {EncodingResult::NoConversion, "NoConversion"},
            {EncodingResult::InvalidArgument, "InvalidArgument"},
            {EncodingResult::OutOfMemory, "OutOfMemory"},
            {EncodingResult::Unspecified, "Unspecified"},
        });
    return dictionary;
}

} // namespace Kiv::System::Commons::Encoding
