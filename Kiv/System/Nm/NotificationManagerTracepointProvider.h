// The LTTng-UST events of provider Kiv that the notification manager emits
// before it hands an operation to the non-blocking queue. The probes come from
// the provider library that the trace controller loads (it includes this
// header with LTTNG_UST_TRACEPOINT_CREATE_PROBES); until it is loaded and a
// session enables them, each event costs one test.
//
// Deliberately without #pragma once: LTTng reads this header several times.
#undef LTTNG_UST_TRACEPOINT_PROVIDER
#define LTTNG_UST_TRACEPOINT_PROVIDER Kiv

#undef LTTNG_UST_TRACEPOINT_INCLUDE
#define LTTNG_UST_TRACEPOINT_INCLUDE "Kiv/System/Nm/NotificationManagerTracepointProvider.h"

#if !defined(KIV_SYSTEM_NM_NOTIFICATION_MANAGER_TRACEPOINT_PROVIDER_H) || \
    defined(LTTNG_UST_TRACEPOINT_HEADER_MULTI_READ)
#define KIV_SYSTEM_NM_NOTIFICATION_MANAGER_TRACEPOINT_PROVIDER_H

#include <lttng/tracepoint.h>

// Every event of provider Kiv carries a task name and an instance name.
LTTNG_UST_TRACEPOINT_EVENT_CLASS(Kiv, NmNonBlockingOperation,
    LTTNG_UST_TP_ARGS(const char*, taskName, const char*, instanceName),
    LTTNG_UST_TP_FIELDS(
        lttng_ust_field_string(taskName, taskName)
        lttng_ust_field_string(instanceName, instanceName)))

LTTNG_UST_TRACEPOINT_EVENT_INSTANCE(Kiv, NmNonBlockingOperation, Kiv, NmNonBlockingRegisterNotification,
    LTTNG_UST_TP_ARGS(const char*, taskName, const char*, instanceName))
LTTNG_UST_TRACEPOINT_EVENT_INSTANCE(Kiv, NmNonBlockingOperation, Kiv, NmNonBlockingUnregisterNotification,
    LTTNG_UST_TP_ARGS(const char*, taskName, const char*, instanceName))
LTTNG_UST_TRACEPOINT_EVENT_INSTANCE(Kiv, NmNonBlockingOperation, Kiv, NmNonBlockingSendNotification,
    LTTNG_UST_TP_ARGS(const char*, taskName, const char*, instanceName))

#endif

#include <lttng/tracepoint-event.h>
