#pragma once

#include <compare>
#include <cstdint>

namespace CommonRemoting
{

class BinaryReader2;
class BinaryWriter2;

// The session security token of a logged-in user, a 32-bit number; 0 means
// that there is none. A client applies it to its connection and every request
// then carries it in the header extension; as a value it travels behind the
// tag 39 with the type byte 9 (Uint32). Tokens are ordered by their value.
class RemotingSecurityToken
{
public:
    static constexpr std::uint8_t ValueType = 9;

    constexpr RemotingSecurityToken() noexcept = default;
    // Implicit: a token is its number wherever the protocol carries one.
    constexpr RemotingSecurityToken(std::uint32_t value) noexcept : value(value) {}

    constexpr std::uint32_t GetValue() const noexcept { return this->value; }
    constexpr bool IsEmpty() const noexcept { return this->value == 0; }

    // The raw 32-bit value of the header extension.
    int WriteHeaderValue(BinaryWriter2& writer) const;
    void ReadHeaderValue(BinaryReader2& reader);
    // Unless raw the tag 39 (with data tagging); then the type byte 9 and the value.
    int Serialize(BinaryWriter2& writer, bool raw) const;
    // Unless raw the tag 39 is checked; a type byte other than 9 is logged and
    // reading goes on with the value.
    void Deserialize(BinaryReader2& reader, bool raw);

    constexpr auto operator<=>(const RemotingSecurityToken&) const noexcept = default;

private:
    std::uint32_t value = 0;
};

} // namespace CommonRemoting
