#pragma once

#include <cstdint>

namespace Kiv::System::Nm
{

// The untyped face of a registration's pool of argument slots: a queued send
// keeps the pool alive through it, and the payload function of the send finds
// the typed pool again by a cast.
class NonBlockingNotificationRegistration3ArgumentsBufferBase
{
public:
    // Where Insert put a send's arguments; inserted is false when the pool was
    // full.
    struct InsertResult
    {
        std::uint32_t slotIndex = 0;
        bool inserted = false;
    };

    NonBlockingNotificationRegistration3ArgumentsBufferBase() = default;
    // The base has no state: copying and moving leave both sides as they are.
    NonBlockingNotificationRegistration3ArgumentsBufferBase(
        const NonBlockingNotificationRegistration3ArgumentsBufferBase&) noexcept
    {
    }
    NonBlockingNotificationRegistration3ArgumentsBufferBase(
        NonBlockingNotificationRegistration3ArgumentsBufferBase&&) noexcept
    {
    }
    NonBlockingNotificationRegistration3ArgumentsBufferBase& operator=(
        const NonBlockingNotificationRegistration3ArgumentsBufferBase&) noexcept
    {
        return *this;
    }
    NonBlockingNotificationRegistration3ArgumentsBufferBase& operator=(
        NonBlockingNotificationRegistration3ArgumentsBufferBase&&) noexcept
    {
        return *this;
    }
    virtual ~NonBlockingNotificationRegistration3ArgumentsBufferBase() = default;
};

} // namespace Kiv::System::Nm
