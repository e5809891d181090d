#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/DataType.hpp"

#include <cstddef>
#include <cstdint>

namespace Kiv::Plc::Commons::Gds
{

// The header of a PLC string of fixed capacity, as IEC and C programs lay it
// out in PLC memory: 16-bit capacity, 16-bit length, then capacity + 1
// characters of 1 byte (StaticString, IecString) or 2 bytes (StaticWString,
// IecWString), rounded up to an even size. The character width is not stored:
// it follows from the variable's data type. A typed string of a fixed capacity
// embeds this header followed by its data area; the operations work in place
// and never allocate inside the string.
class StaticStringBase
{
public:
    explicit StaticStringBase(std::uint16_t capacity) noexcept : capacity(capacity), length(0) {}
    StaticStringBase(const StaticStringBase&) = delete;
    StaticStringBase& operator=(const StaticStringBase&) = delete;

    static constexpr std::uint32_t GetMetaDataSize() noexcept { return 4; }
    // Header plus room for capacity + 1 characters, rounded up to even.
    static constexpr std::uint32_t GetSize(std::uint16_t capacity, std::uint32_t characterWidth) noexcept
    {
        return GetMetaDataSize() + ((characterWidth * (capacity + 1u) + 1u) & ~1u);
    }

    std::uint16_t GetCapacity() const noexcept { return capacity; }
    std::uint16_t GetLength() const noexcept { return length; }
    void SetLength(std::uint16_t value) noexcept { length = value; }

    std::uint32_t GetSize(std::uint32_t characterWidth) const noexcept { return GetSize(capacity, characterWidth); }
    std::uint32_t GetSize() const noexcept { return GetSize(1); }
    // Width 1 for StaticString and IecString, 2 for StaticWString and
    // IecWString; any other code (flags included) fails with ArgumentException.
    std::uint32_t GetSize(DataType dataType) const;

    std::uint8_t* GetData() noexcept { return reinterpret_cast<std::uint8_t*>(this) + GetMetaDataSize(); }
    const std::uint8_t* GetData() const noexcept
    {
        return reinterpret_cast<const std::uint8_t*>(this) + GetMetaDataSize();
    }
    char16_t* GetData16() noexcept { return reinterpret_cast<char16_t*>(GetData()); }
    const char16_t* GetData16() const noexcept { return reinterpret_cast<const char16_t*>(GetData()); }

    // Header and the first capacity + 1 data bytes as they stand; the
    // destination takes over this capacity and must be at least as large.
    void CopyTo(StaticStringBase& destination) const noexcept;

    // Writes value (up to its first zero) cut at capacity bytes, zeroes the
    // rest of the capacity + 1 bytes and returns the count written. A null
    // pointer fails with ArgumentNullException; capacity 0 writes nothing.
    static std::uint16_t AssignStaticString(std::uint8_t* data, std::uint16_t capacity, const String& value);
    // The UTF-8 value converted to UTF-16 and cut at capacity units (a
    // surrogate pair may be split there); invalid UTF-8 fails with
    // std::range_error before the data area is touched.
    static std::uint16_t AssignStaticString(char16_t* data, std::uint16_t capacity, const String& value);
    static String ConvertStaticString(const std::uint8_t* data);
    // UTF-16 up to the first zero unit as UTF-8; an unpaired surrogate fails
    // with std::range_error.
    static String ConvertStaticString(const char16_t* data);

    // The layout that IEC and C programs share: capacity at 0, length at 2, data at 4.
    static constexpr bool HasSharedLayout() noexcept
    {
        return offsetof(StaticStringBase, capacity) == 0 && offsetof(StaticStringBase, length) == 2 &&
               sizeof(StaticStringBase) == GetMetaDataSize() && alignof(StaticStringBase) == 2;
    }

private:
    std::uint16_t capacity;
    std::uint16_t length;
};

static_assert(StaticStringBase::HasSharedLayout());

} // namespace Kiv::Plc::Commons::Gds
