#pragma once

#include "Kiv/System/Nm/NonBlockingNotificationRegistration3ArgumentsBufferBase.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Nm
{

// Binds a non-blocking registration to the process's notification manager.
// So far only the argument that a queued send hands to its payload function.
class NonBlockingNotificationSendingAdapter
{
public:
    // The slot of a registration's argument pool that holds one send's
    // arguments; the shared pointer keeps the pool alive while the send waits
    // in the queue, even when the registration has gone.
    struct CreatePayloadFunctorArg
    {
        std::shared_ptr<NonBlockingNotificationRegistration3ArgumentsBufferBase> argumentsBuffer;
        std::uint32_t slotIndex = 0;
    };
};

} // namespace Kiv::System::Nm
