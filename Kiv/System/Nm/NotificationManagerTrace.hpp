#pragma once

namespace Kiv::System::Nm
{

// The three trace events of the notification manager's non-blocking
// operations (LTTng-UST provider Kiv), each with an empty task name and
// instance name. While no trace session has an event enabled, emitting it
// costs one call and one test; it never allocates, locks or blocks.
class NotificationManagerTrace
{
public:
    NotificationManagerTrace() = delete;

    static void NonBlockingRegisterNotification() noexcept;
    static void NonBlockingUnregisterNotification() noexcept;
    static void NonBlockingSendNotification() noexcept;
};

} // namespace Kiv::System::Nm
