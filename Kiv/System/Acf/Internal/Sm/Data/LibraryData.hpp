#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>

namespace Kiv::System::Acf::Internal::Sm::Data
{

// One component library that a process loads: its name and the path of its
// binary.
class LibraryData
{
public:
    LibraryData(const String& name, const String& path) : name(name), path(path) {}
    virtual ~LibraryData() = default;

    String name;
    String path;
    // The processes controller's own mark; unused by the components controller.
    std::uint8_t loaded = 0;
};

} // namespace Kiv::System::Acf::Internal::Sm::Data
