#pragma once

#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/EmptyFunctionCall.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/RegisterNotificationCall.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/SendNotificationCallCreatePayloadRawPointer.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/SendNotificationCallCreatePayloadStdFunction.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/SendNotificationCallRawPayload.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/UnregisterNotificationCall.hpp"

#include <type_traits>
#include <variant>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// One queue slot: every call is stored in place, none is allocated apart, so
// a slot is as large as the largest call plus the index.
using FunctionCallVariant = std::variant<EmptyFunctionCall, RegisterNotificationCall, UnregisterNotificationCall,
    SendNotificationCallRawPayload, SendNotificationCallCreatePayloadStdFunction,
    SendNotificationCallCreatePayloadRawPointer>;

static_assert(std::is_same_v<std::variant_alternative_t<0, FunctionCallVariant>, EmptyFunctionCall>);
static_assert(std::is_same_v<std::variant_alternative_t<5, FunctionCallVariant>,
    SendNotificationCallCreatePayloadRawPointer>);
// Moving a call into and out of a slot must neither allocate nor throw.
static_assert(std::is_nothrow_move_constructible_v<FunctionCallVariant>);
static_assert(std::is_nothrow_move_assignable_v<FunctionCallVariant>);

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
