#pragma once

#include <cstdint>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// The pause between two attempts of a send that the broker did not accept. It
// ends early when the sending stops, so a send that the broker keeps refusing
// never holds up the shut-down of its queue.
class IRetryWait
{
public:
    virtual ~IRetryWait() = default;

    // Waits the given time; false when the sending stops (then at once): the
    // send gives up.
    virtual bool WaitBeforeRetry(std::uint32_t milliseconds) = 0;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
