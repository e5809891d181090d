#pragma once

#include <cstddef>
#include <string>

namespace Kiv::System::Um::NssPlugin
{

// Copying into the caller's buffer of a name-service call.
class NssUtils
{
public:
    virtual ~NssUtils() = default;

    // Points field at cursor, copies text with its zero there and moves the
    // cursor past the zero. The caller has checked the room.
    static void setNssString(char*& field, char*& cursor, const std::string& text);
    // Bytes needed to move cursor to the next pointer-aligned address.
    static std::size_t PointerPadding(const char* cursor);
};

} // namespace Kiv::System::Um::NssPlugin
