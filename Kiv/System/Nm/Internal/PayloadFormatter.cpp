#include "Kiv/System/Nm/Internal/PayloadFormatter.hpp"

#include "Kiv/DateTime.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"

#include <fmt/args.h>
#include <fmt/format.h>

#include <cstdint>
#include <cstring>

namespace Kiv::System::Nm::Internal
{

using Kiv::System::Rsc::Services::RscType;

namespace
{

template <class T>
T Read(const PayloadFormatter::Field& value) noexcept
{
    T word;
    std::memcpy(&word, value.GetDataAddress(), sizeof(T));
    return word;
}

} // namespace

String PayloadFormatter::FormatValue(const Field& value)
{
    switch (value.GetType())
    {
    case RscType::None: return String();
    case RscType::Bool: return String::Format("{}", Read<std::uint8_t>(value) != 0);
    // Numbers, not characters: a byte value is a measurement or a code, and
    // as a character a 0 would end the text early.
    case RscType::Int8: return String::Format("{}", static_cast<int>(Read<std::int8_t>(value)));
    case RscType::Uint8: return String::Format("{}", static_cast<unsigned int>(Read<std::uint8_t>(value)));
    case RscType::Int16: return String::Format("{}", static_cast<int>(Read<std::int16_t>(value)));
    case RscType::Int32: return String::Format("{}", static_cast<int>(Read<std::int32_t>(value)));
    case RscType::Uint16: return String::Format("{}", static_cast<unsigned int>(Read<std::uint16_t>(value)));
    case RscType::Uint32: return String::Format("{}", static_cast<unsigned int>(Read<std::uint32_t>(value)));
    case RscType::Int64: return String::Format("{}", static_cast<long long>(Read<std::int64_t>(value)));
    case RscType::Uint64: return String::Format("{}", static_cast<unsigned long long>(Read<std::uint64_t>(value)));
    // The %g form with six significant digits, whatever {fmt}'s default for
    // "{}" is in the release at hand.
    case RscType::Real32: return String::Format("{:g}", static_cast<double>(Read<float>(value)));
    case RscType::Real64: return String::Format("{:g}", Read<double>(value));
    case RscType::String: return String(value.GetChars());
    // The content of a secure string is never written.
    case RscType::SecureString: return String();
    case RscType::DateTime: return DateTime::FromBinary(Read<std::uint64_t>(value)).ToIso8601String();
    // Values that alarm parameters and other variant fields carry: a payload
    // with one of them must still become text for the notification log.
    case RscType::AnsiString:
    case RscType::Char:
    case RscType::Guid:
    case RscType::Version:
    case RscType::IecTime:
    case RscType::IecTime64:
    case RscType::IecDate64:
    case RscType::IecDateTime64:
    case RscType::IecTimeOfDay64: return value.ToString();
    default:
        throw Kiv::System::Commons::NotSupportedException(
            "Payload: cannot format payload field with data type: {0}", value.GetType());
    }
}

std::vector<String> PayloadFormatter::FormatValues(const Fields& values)
{
    std::vector<String> texts;
    texts.reserve(values.size());
    for (const auto& value : values)
    {
        texts.push_back(FormatValue(value));
    }
    return texts;
}

String PayloadFormatter::ToString() const
{
    // No limit on the number of fields: long texts spread over many fields
    // (security notifications, exception reports) must still become text. The
    // output stays bounded, since only the placeholders of the format string
    // (less than 512 characters) take field texts.
    const std::size_t count = fields.size();
    const std::vector<String> texts = FormatValues(fields);
    if (count == 0)
    {
        return String();
    }
    if (count == 1)
    {
        // A lone format string is not formatted: its braces stay as they are.
        return texts[0];
    }
    fmt::dynamic_format_arg_store<fmt::format_context> arguments;
    arguments.reserve(count - 1, 0);
    for (std::size_t i = 1; i < count; ++i)
    {
        arguments.push_back(fmt::string_view(texts[i].data(), texts[i].size()));
    }
    try
    {
        return String::VFormat(String::StringView(texts[0].data(), texts[0].size()), arguments);
    }
    catch (const Kiv::Exception&)
    {
        // The format error went to the string formatting's error handler; a
        // notification with a bad format string still renders, as nothing.
        return String();
    }
}

} // namespace Kiv::System::Nm::Internal
