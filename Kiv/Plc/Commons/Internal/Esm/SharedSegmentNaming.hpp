#pragma once

#include <cstdint>
#include <string>

namespace Kiv::Plc::Commons::Internal::Esm
{

// Names and existence checks of the PLC's shared-data segments.
//
// A segment is named after its type ("/" and the full type name with "::"
// as "_", "<" and ">" as "$") followed by the process's name suffix, which is
// empty on the controller and set by tests (and the programs they start) so
// that test runs do not meet each other's segments. The suffix is set once,
// before any segment is created or opened.
class SharedSegmentNaming
{
public:
    SharedSegmentNaming() = delete;

    static void SetNameSuffix(const std::string& suffix);
    static std::string GetNameSuffix();

    // The segment name of a type of that full name.
    static std::string NameOf(const std::string& typeName);

    // The size of the existing segment of that name, checked before anyone
    // maps it: boost::interprocess::interprocess_exception (not_found_error)
    // when there is none, (size_error) when it is empty or larger than a
    // segment can be.
    static std::uint32_t SizeOfExisting(const std::string& name);

    // Unlinks the name; every error, a missing segment included, is ignored.
    static void Remove(const std::string& name) noexcept;
};

} // namespace Kiv::Plc::Commons::Internal::Esm
