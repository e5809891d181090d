#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// The text of captured return addresses, as exception stack traces and fault
// reports show it. Allocates and takes the dynamic linker's lock: never call it
// inside a signal handler.
class StackFrameText
{
public:
    StackFrameText() = delete;

    // One line "   at: <function>\r\n" per frame after the first (the first is
    // the capturing function itself). The function is the demangled symbol, or
    // the C library's raw text where the symbol has no name. The lines end at
    // the first address that the dynamic linker cannot place. Empty for no
    // frames.
    static Kiv::String Format(void* const* frames, int frameCount);
};

} // namespace Kiv::System::Ve::Internal::Linux
