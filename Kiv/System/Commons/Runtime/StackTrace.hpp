#pragma once

#include "Kiv/BasicString.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Kiv::System::Commons::Runtime
{

// The readable frames of a captured call stack, innermost first: the demangled
// function name with its parameter types, or the C library's symbol text for a
// frame without a C++ symbol. A value: captured once, then copied and read.
// The capture keeps return addresses only; names are looked up the first time
// the frames are asked for (every error answer makes an exception, few are
// printed), once per object, from any thread.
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
    // A copy holds frames of its own (it looks the names up itself when asked).
    StackTrace(const StackTrace& other);
    // Copies: the source keeps its frames.
    StackTrace(StackTrace&& other);
    StackTrace& operator=(const StackTrace& other);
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

    const Frames& GetFrames() const;
    bool IsEmpty() const { return GetFrames().empty(); }

private:
    // The return addresses of one capture and, once asked for, their names.
    struct Capture
    {
        std::array<void*, MaxAddresses> addresses{};
        int count = 0;
        std::once_flag resolved;
        Frames frames;
    };

    static std::unique_ptr<Capture> CopyOf(const std::unique_ptr<Capture>& source);

    // Null: no frames.
    std::unique_ptr<Capture> capture;
};

} // namespace Kiv::System::Commons::Runtime
