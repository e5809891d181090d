#include "Kiv/Plc/Commons/Gds/StaticStringBase.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Encoding/Utf16.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Kiv::Plc::Commons::Gds
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::ArgumentNullException;
using Kiv::System::Commons::Encoding::EncodingResult;
using Kiv::System::Commons::Encoding::Utf16;

namespace
{
constexpr const char* NullPointerMessage = "Pointer is null.";
}

std::uint32_t StaticStringBase::GetSize(DataType dataType) const
{
    switch (dataType)
    {
    case DataType::StaticString:
    case DataType::IecString:
        return GetSize(1);
    case DataType::StaticWString:
    case DataType::IecWString:
        return GetSize(2);
    default:
        throw ArgumentException(ArgumentException::defaultMessage, "dataType", dataType);
    }
}

void StaticStringBase::CopyTo(StaticStringBase& destination) const noexcept
{
    std::memmove(static_cast<void*>(&destination), static_cast<const void*>(this), GetMetaDataSize() + capacity + 1u);
}

std::uint16_t StaticStringBase::AssignStaticString(std::uint8_t* data, std::uint16_t capacity, const String& value)
{
    if (data == nullptr)
    {
        throw ArgumentNullException(NullPointerMessage);
    }
    if (capacity == 0)
    {
        return 0;
    }
    const std::size_t valueLength = std::strlen(value.c_str());
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(capacity, valueLength));
    std::memset(data, 0, capacity + 1u);
    std::memcpy(data, value.c_str(), count);
    return count;
}

std::uint16_t StaticStringBase::AssignStaticString(char16_t* data, std::uint16_t capacity, const String& value)
{
    if (data == nullptr)
    {
        throw ArgumentNullException(NullPointerMessage);
    }
    if (capacity == 0)
    {
        return 0;
    }
    const std::size_t valueLength = std::strlen(value.c_str());
    // A UTF-8 text never has more UTF-16 units than bytes.
    std::u16string converted(valueLength + 1, u'\0');
    std::uint32_t written = 0;
    if (valueLength != 0)
    {
        const EncodingResult result = Utf16::ConvertFromUtf8(
            value.c_str(), static_cast<std::uint32_t>(valueLength), converted.data(),
            static_cast<std::uint32_t>(valueLength), written);
        if (result != EncodingResult::Success)
        {
            throw std::range_error("wstring_convert::from_bytes");
        }
    }
    const std::size_t units = std::char_traits<char16_t>::length(converted.c_str());
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(capacity, std::min<std::size_t>(units, written)));
    std::memset(data, 0, (capacity + 1u) * sizeof(char16_t));
    std::memcpy(data, converted.data(), count * sizeof(char16_t));
    return count;
}

String StaticStringBase::ConvertStaticString(const std::uint8_t* data)
{
    if (data == nullptr)
    {
        throw ArgumentNullException(NullPointerMessage);
    }
    return String(reinterpret_cast<const char*>(data));
}

String StaticStringBase::ConvertStaticString(const char16_t* data)
{
    if (data == nullptr)
    {
        throw ArgumentNullException(NullPointerMessage);
    }
    const std::size_t units = std::char_traits<char16_t>::length(data);
    if (units == 0)
    {
        return String();
    }
    // At most 3 bytes per unit (a pair of 2 units gives 4).
    std::string converted(units * 3 + 1, '\0');
    std::uint32_t written = 0;
    const EncodingResult result = Utf16::ConvertToUtf8(
        data, static_cast<std::uint32_t>(units), converted.data(), static_cast<std::uint32_t>(units * 3), written);
    if (result != EncodingResult::Success)
    {
        throw std::range_error("wstring_convert::to_bytes");
    }
    converted.resize(written);
    return String(std::move(converted));
}

} // namespace Kiv::Plc::Commons::Gds
