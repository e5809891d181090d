#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Threading
{

// Where a Thread stands. WaitSleepJoin is set while it sleeps, waits on an
// auto-reset event or is being joined; Interrupted is accepted by Start, Join
// and IsJoinable but never entered by the thread class itself.
enum class ThreadState : std::uint32_t
{
    Running = 0,
    Stopped = 1,
    WaitSleepJoin = 2,
    Interrupted = 3,
    Canceled = 4,
    Exited = 5,
};

const Kiv::EnumDictionary<ThreadState>& GetEnumDictionary(ThreadState);

KIV_ENUM_STREAM_OPERATORS(ThreadState)

} // namespace Kiv::System::Commons::Threading
