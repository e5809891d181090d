// The LTTng-UST events of provider Kiv that the non-blocking sending emits.
// The probes come from the provider library that the trace controller loads
// (it includes this header with LTTNG_UST_TRACEPOINT_CREATE_PROBES); until it
// is loaded and a session enables them, each event costs one test.
//
// Deliberately without #pragma once: LTTng reads this header several times.
#undef LTTNG_UST_TRACEPOINT_PROVIDER
#define LTTNG_UST_TRACEPOINT_PROVIDER Kiv

#undef LTTNG_UST_TRACEPOINT_INCLUDE
#define LTTNG_UST_TRACEPOINT_INCLUDE "Kiv/System/Nm/Internal/NonBlockingNotificationSending/ProxyTracepointProvider.h"

#if !defined(KIV_SYSTEM_NM_NONBLOCKING_PROXY_TRACEPOINT_PROVIDER_H) || \
    defined(LTTNG_UST_TRACEPOINT_HEADER_MULTI_READ)
#define KIV_SYSTEM_NM_NONBLOCKING_PROXY_TRACEPOINT_PROVIDER_H

#include <lttng/tracepoint.h>

// Every event of provider Kiv carries a task name and an instance name.
LTTNG_UST_TRACEPOINT_EVENT_CLASS(Kiv, NmNonBlockingProxyStep,
    LTTNG_UST_TP_ARGS(const char*, taskName, const char*, instanceName),
    LTTNG_UST_TP_FIELDS(
        lttng_ust_field_string(taskName, taskName)
        lttng_ust_field_string(instanceName, instanceName)))

LTTNG_UST_TRACEPOINT_EVENT_INSTANCE(Kiv, NmNonBlockingProxyStep, Kiv, NmNonBlockingProxyEnqueueCall,
    LTTNG_UST_TP_ARGS(const char*, taskName, const char*, instanceName))
LTTNG_UST_TRACEPOINT_EVENT_INSTANCE(Kiv, NmNonBlockingProxyStep, Kiv, NmNonBlockingProxyEnqueueCallWithFuture,
    LTTNG_UST_TP_ARGS(const char*, taskName, const char*, instanceName))
LTTNG_UST_TRACEPOINT_EVENT_INSTANCE(Kiv, NmNonBlockingProxyStep, Kiv, NmNonBlockingProxyCallCreated,
    LTTNG_UST_TP_ARGS(const char*, taskName, const char*, instanceName))
LTTNG_UST_TRACEPOINT_EVENT_INSTANCE(Kiv, NmNonBlockingProxyStep, Kiv, NmNonBlockingProxyCallEnqueued,
    LTTNG_UST_TP_ARGS(const char*, taskName, const char*, instanceName))

#endif

#include <lttng/tracepoint-event.h>
