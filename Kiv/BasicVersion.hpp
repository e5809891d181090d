#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"

namespace Kiv
{

// Version of a library, a document schema or the framework itself: four numbers, an optional
// name printed in front of them and an optional suffix printed after them.
//
// Text forms: "1.2.3.4", "1.2.3.4 beta", "Name (1.2.3.4)", "Name (1.2.3.4 beta)". Parsing is
// a hand-written scanner: versions come from configuration files and remote peers, and a
// backtracking regular expression over such text is neither fast nor stack-safe.
class BasicVersion
{
public:
    BasicVersion() = default;
    BasicVersion(const String& name, std::uint8_t major, std::uint8_t minor, std::uint8_t patch,
                 std::uint32_t build, const String& suffix);
    BasicVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch, std::uint32_t build,
                 const String& suffix = String());
    BasicVersion(const BasicVersion&) = default;
    BasicVersion(BasicVersion&&) = default;
    BasicVersion& operator=(const BasicVersion&) = default;
    BasicVersion& operator=(BasicVersion&&) = default;
    virtual ~BasicVersion() = default;

public:
    const String& GetName() const { return name; }
    std::uint8_t GetMajor() const { return major; }
    std::uint8_t GetMinor() const { return minor; }
    std::uint8_t GetPatch() const { return patch; }
    std::uint32_t GetBuild() const { return build; }
    const String& GetSuffix() const { return suffix; }

    // Callers read the four numbers through the returned reference.
    const BasicVersion& GetBuildVersion() const { return *this; }

    String ToString() const;

public:
    // Full form first, then the bare numbers; on false the version is unchanged.
    static bool TryParse(const String& text, BasicVersion& version);
    // "Name (numbers[ suffix])" only.
    static bool TryParseFullVersion(const String& text, BasicVersion& version);
    // "numbers[ suffix]" only; the version keeps its name.
    static bool TryParseInternalVersion(const String& text, BasicVersion& version);
    // Throws Kiv::Exception "Invalid format of version string: {0}".
    static BasicVersion Parse(const String& text);

public:
    // Equality compares the name and the four numbers; ordering compares the numbers only.
    // The suffix takes part in neither, so two versions with equal numbers and different
    // names are neither <= nor >= each other.
    bool operator==(const BasicVersion& other) const;
    bool operator!=(const BasicVersion& other) const;
    bool operator<(const BasicVersion& other) const;
    bool operator>(const BasicVersion& other) const;
    bool operator<=(const BasicVersion& other) const;
    bool operator>=(const BasicVersion& other) const;

private:
    String name;
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t patch = 0;
    std::uint32_t build = 0;
    String suffix;
};

} // namespace Kiv
