// Text into static strings and through the string converter. The first two
// bytes give the capacity (kept small), the third the operation; the rest is
// the text. Nothing may be written past capacity + 1 characters, and the
// converter always terminates what it wrote.
#include "Kiv/Exception.hpp"
#include "Kiv/Plc/Commons/Gds/StaticStringBase.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/StringConverter.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

using Kiv::Plc::Commons::Gds::StaticStringBase;
using Kiv::Plc::Commons::Internal::Gds::StringConverter;

namespace
{
constexpr std::uint8_t Guard = 0xA5;
constexpr std::size_t GuardBytes = 32;

void CheckGuard(const std::vector<std::uint8_t>& memory, std::size_t used)
{
    for (std::size_t i = used; i < memory.size(); ++i)
    {
        if (memory[i] != Guard)
        {
            std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
    {
        return 0;
    }
    const auto capacity = static_cast<std::uint16_t>((data[0] | (data[1] << 8)) % 300);
    const std::uint8_t operation = data[2];
    const char* text = reinterpret_cast<const char*>(data + 3);
    const std::size_t textLength = size - 3;
    const Kiv::String value(text, textLength);

    // Room for capacity + 1 wide characters, then guard bytes.
    const std::size_t used = 2u * (capacity + 1u);
    std::vector<std::uint8_t> memory(used + GuardBytes, Guard);
    switch (operation % 4)
    {
    case 0:
    {
        const std::uint16_t n =
            StaticStringBase::AssignStaticString(memory.data(), capacity, value);
        if (n > capacity)
        {
            std::abort();
        }
        CheckGuard(memory, capacity + 1u);
        break;
    }
    case 1:
    {
        // A string in PLC memory starts out terminated; capacity 0 writes nothing.
        std::fill(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(used), 0);
        try
        {
            const std::uint16_t n = StaticStringBase::AssignStaticString(
                reinterpret_cast<char16_t*>(memory.data()), capacity, value);
            if (n > capacity)
            {
                std::abort();
            }
            (void)StaticStringBase::ConvertStaticString(reinterpret_cast<const char16_t*>(memory.data()));
        }
        catch (const std::range_error&)
        {
        }
        CheckGuard(memory, used);
        break;
    }
    case 2:
    {
        std::uint16_t length = 0;
        const auto sourceLength = static_cast<std::uint16_t>(textLength > 0xFFFF ? 0xFFFF : textLength);
        (void)StringConverter::ConvertFromUtf8ToUtf16(
            text, sourceLength, reinterpret_cast<char16_t*>(memory.data()), capacity, length);
        if (length > capacity || reinterpret_cast<const char16_t*>(memory.data())[length] != 0)
        {
            std::abort();
        }
        CheckGuard(memory, used);
        break;
    }
    default:
    {
        std::vector<char16_t> source(textLength / 2);
        if (!source.empty())
        {
            std::memcpy(source.data(), text, source.size() * 2);
        }
        std::uint16_t length = 0;
        const auto sourceLength = static_cast<std::uint16_t>(source.size() > 0xFFFF ? 0xFFFF : source.size());
        (void)StringConverter::ConvertFromUtf16ToUtf8(source.data(), sourceLength,
            reinterpret_cast<char*>(memory.data()), capacity, length);
        if (length > capacity || memory[length] != 0)
        {
            std::abort();
        }
        CheckGuard(memory, capacity + 1u);
        break;
    }
    }
    return 0;
}
