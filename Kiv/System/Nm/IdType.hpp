#pragma once

#include "Kiv/System/Rsc/Services/RscCodec.hpp"

#include <fmt/format.h>

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <ostream>
#include <type_traits>
#include <vector>

namespace Kiv::System::Nm
{

// An identifier of one kind: exactly one unsigned integer. The empty Tag keeps
// identifiers of different kinds apart, so a name id can never be passed where
// a payload type id is expected. 0 means none or invalid; counters start at 1.
template <class T, class Tag>
class IdType
{
    static_assert(std::is_unsigned_v<T>, "identifiers are unsigned integers");

public:
    using ValueType = T;

    constexpr IdType() noexcept = default;
    constexpr explicit IdType(T value) noexcept : value(value) {}

    constexpr T GetValue() const noexcept { return value; }
    constexpr explicit operator T() const noexcept { return value; }
    constexpr bool IsValid() const noexcept { return value != 0; }

    friend constexpr bool operator==(IdType, IdType) noexcept = default;
    friend constexpr auto operator<=>(IdType, IdType) noexcept = default;

    friend std::ostream& operator<<(std::ostream& os, IdType id)
    {
        // Widened so that 8-bit identifiers never print as characters.
        return os << +id.value;
    }

private:
    T value = 0;
};

// Bare integers, as the information services return them, to identifiers of
// kind I, in the same order.
template <class I>
std::vector<I> ConvertRawIdsToIdTypes(const std::vector<typename I::ValueType>& rawIds)
{
    std::vector<I> ids;
    ids.reserve(rawIds.size());
    for (auto raw : rawIds)
    {
        ids.emplace_back(raw);
    }
    return ids;
}

} // namespace Kiv::System::Nm

template <class T, class Tag>
struct std::hash<Kiv::System::Nm::IdType<T, Tag>>
{
    std::size_t operator()(Kiv::System::Nm::IdType<T, Tag> id) const noexcept { return std::hash<T>{}(id.GetValue()); }
};

template <class T, class Tag>
struct fmt::formatter<Kiv::System::Nm::IdType<T, Tag>, char> : fmt::formatter<T, char>
{
    template <class FormatContext>
    auto format(Kiv::System::Nm::IdType<T, Tag> id, FormatContext& ctx) const
    {
        return fmt::formatter<T, char>::format(id.GetValue(), ctx);
    }
};

namespace Kiv::System::Rsc::Services
{

// In remote calls an identifier is its bare integer.
template <class T, class Tag>
struct RscCodec<Kiv::System::Nm::IdType<T, Tag>>
{
    using Id = Kiv::System::Nm::IdType<T, Tag>;
    using Base = RscCodec<T>;
    static constexpr RscType Type = Base::Type;
    static constexpr std::uint32_t GetFieldCount() noexcept { return 0; }

    static void Write(RscWriter& writer, const Id& id) { Base::Write(writer, id.GetValue()); }
    static void Read(RscReader& reader, Id& id)
    {
        T raw{};
        Base::Read(reader, raw);
        id = Id(raw);
    }
    static void WriteElement(RscWriter& writer, const Id& id) { Base::WriteElement(writer, id.GetValue()); }
    static void ReadElement(RscReader& reader, Id& id)
    {
        T raw{};
        Base::ReadElement(reader, raw);
        id = Id(raw);
    }
};

} // namespace Kiv::System::Rsc::Services
