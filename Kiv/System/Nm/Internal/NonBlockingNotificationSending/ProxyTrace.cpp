#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/ProxyTrace.hpp"

// The call sites of the events are defined here, once for the library. The
// probes are linked dynamically: they live in the provider library, which this
// library neither links nor needs.
#define LTTNG_UST_TRACEPOINT_DEFINE
#define LTTNG_UST_TRACEPOINT_PROBE_DYNAMIC_LINKAGE
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/ProxyTracepointProvider.h"

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

void ProxyTrace::EnqueueCall() noexcept
{
    lttng_ust_tracepoint(Kiv, NmNonBlockingProxyEnqueueCall, "", "");
}

void ProxyTrace::EnqueueCallWithFuture() noexcept
{
    lttng_ust_tracepoint(Kiv, NmNonBlockingProxyEnqueueCallWithFuture, "", "");
}

void ProxyTrace::CallCreated() noexcept
{
    lttng_ust_tracepoint(Kiv, NmNonBlockingProxyCallCreated, "", "");
}

void ProxyTrace::CallEnqueued() noexcept
{
    lttng_ust_tracepoint(Kiv, NmNonBlockingProxyCallEnqueued, "", "");
}

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
