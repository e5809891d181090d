#pragma once

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// The four trace events of the queueing steps (LTTng-UST provider Kiv), each
// with an empty task name and instance name. While no trace session has an
// event enabled, emitting it costs one call and one test; it never allocates,
// locks or blocks, so real-time callers may emit them.
class ProxyTrace
{
public:
    ProxyTrace() = delete;

    static void EnqueueCall() noexcept;
    static void EnqueueCallWithFuture() noexcept;
    static void CallCreated() noexcept;
    static void CallEnqueued() noexcept;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
