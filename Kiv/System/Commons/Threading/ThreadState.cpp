#include "Kiv/System/Commons/Threading/ThreadState.hpp"

namespace Kiv::System::Commons::Threading
{

const Kiv::EnumDictionary<ThreadState>& GetEnumDictionary(ThreadState)
{
    static const Kiv::EnumDictionary<ThreadState> dictionary("",
        {
            {ThreadState::Running, "Running"},
            {ThreadState::Stopped, "Stopped"},
            {ThreadState::WaitSleepJoin, "WaitSleepJoin"},
            {ThreadState::Interrupted, "Interrupted"},
            {ThreadState::Canceled, "Canceled"},
            {ThreadState::Exited, "Exited"},
        });
    return dictionary;
}

} // namespace Kiv::System::Commons::Threading
