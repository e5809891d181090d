#include "Kiv/System/Nm/NotificationManagerTrace.hpp"

// The call sites of the events are defined here, once for the library. The
// probes are linked dynamically: they live in the provider library, which this
// library neither links nor needs.
#define LTTNG_UST_TRACEPOINT_DEFINE
#define LTTNG_UST_TRACEPOINT_PROBE_DYNAMIC_LINKAGE
#include "Kiv/System/Nm/NotificationManagerTracepointProvider.h"

namespace Kiv::System::Nm
{

void NotificationManagerTrace::NonBlockingRegisterNotification() noexcept
{
    lttng_ust_tracepoint(Kiv, NmNonBlockingRegisterNotification, "", "");
}

void NotificationManagerTrace::NonBlockingUnregisterNotification() noexcept
{
    lttng_ust_tracepoint(Kiv, NmNonBlockingUnregisterNotification, "", "");
}

void NotificationManagerTrace::NonBlockingSendNotification() noexcept
{
    lttng_ust_tracepoint(Kiv, NmNonBlockingSendNotification, "", "");
}

} // namespace Kiv::System::Nm
