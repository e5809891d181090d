#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Commons::Runtime
{

// The readable frames of a captured call stack, innermost first: the demangled
// function name with its parameter types, or the C library's symbol text for a
// frame without a C++ symbol. A value: captured once, then copied and read.
//
// Only symbols that the dynamic linker can see are named: functions of shared
// libraries, and functions of programs linked with --export-dynamic.
class StackTrace
{
public:
    using Frames = std::vector<String>;

    // Return addresses taken per capture.
    static constexpr std::int32_t MaxAddresses = 64;

public:
    StackTrace() = default;
    StackTrace(const StackTrace&) = default;
    // Copies: the source keeps its frames.
    StackTrace(StackTrace&& other);
    StackTrace& operator=(const StackTrace&) = default;
    ~StackTrace() = default;

    // The call stack of the calling thread. With framesToSkip 0 the first frame
    // is the caller of the function that called GetCurrent (an exception's
    // constructor does not list itself); every further skipped frame drops the
    // next one outwards. At most MaxAddresses - 3 - framesToSkip frames.
    // A negative count is taken as 0.
    static StackTrace GetCurrent(std::int32_t framesToSkip);

    // Replaces the frames of this object with the call stack of the calling
    // thread; the count is that of GetCurrent, counted from the caller of Create.
    void Create(std::int32_t framesToSkip);
    // The Linux capture behind Create, counted from the caller of CreateLinux.
    void CreateLinux(std::int32_t framesToSkip);

    // A function whose own frame is counted in a skip count calls this after its
    // last call, so that optimisation cannot turn that call into a jump and
    // drop the frame.
    static void KeepFrame() noexcept { asm volatile("" ::: "memory"); }

    const Frames& GetFrames() const noexcept { return frames; }
    bool IsEmpty() const noexcept { return frames.empty(); }

private:
    Frames frames;
};

} // namespace Kiv::System::Commons::Runtime
