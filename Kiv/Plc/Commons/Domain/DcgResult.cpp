#include "Kiv/Plc/Commons/Domain/DcgResult.hpp"

#include "Kiv/System/Rsc/Services/RscCodec.hpp"

#include <string>

namespace Kiv::Plc::Commons::Domain
{

using namespace Kiv::System::Rsc::Services;

namespace
{

// The longest prefix of at most maxLength bytes that does not split a UTF-8
// sequence: a receiver that checks its strings would refuse a torn character.
String CutAtCharacterBoundary(const String& text, std::size_t maxLength)
{
    if (text.size() <= maxLength)
    {
        return text;
    }
    const std::string& bytes = text.GetStdString();
    std::size_t end = maxLength;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
    {
        --end;
    }
    return String(bytes.substr(0, end));
}

} // namespace

const Kiv::EnumDictionary<DcgResultType>& GetEnumDictionary(DcgResultType)
{
    static const Kiv::EnumDictionary<DcgResultType> dictionary("",
        {
            {DcgResultType::None, "None"},
            {DcgResultType::Success, "Success"},
            {DcgResultType::Refused, "Refused"},
        });
    return dictionary;
}

DcgResult::DcgResult(DcgResultType resultType, const String& message)
    : resultType(resultType), message(CutAtCharacterBoundary(message, MessageCapacity - 1))
{
}

void DcgResult::Serialize(RscWriter& writer) const
{
    writer.Write(static_cast<std::uint32_t>(resultType));
    writer.Write(message);
}

void DcgResult::Deserialize(RscReader& reader)
{
    std::uint32_t type = 0;
    reader.Read(type);
    RscString<MessageCapacity> text;
    reader.Read(text);
    resultType = static_cast<DcgResultType>(type);
    message = text;
}

} // namespace Kiv::Plc::Commons::Domain
