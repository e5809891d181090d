#pragma once

#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/IRetryWait.hpp"

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// One queued operation of the non-blocking sending, performed later on the
// sending thread through the blocking interface.
class IFunctionCall
{
public:
    virtual ~IFunctionCall() = default;

    // Performs the operation and completes its future. The wait paces the
    // retries of a send and tells it when the sending stops.
    virtual void Execute(INotificationSending& sending, IRetryWait& retryWait) const = 0;

protected:
    IFunctionCall() = default;
    IFunctionCall(const IFunctionCall&) = default;
    IFunctionCall(IFunctionCall&&) noexcept = default;
    IFunctionCall& operator=(const IFunctionCall&) = default;
    IFunctionCall& operator=(IFunctionCall&&) noexcept = default;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
