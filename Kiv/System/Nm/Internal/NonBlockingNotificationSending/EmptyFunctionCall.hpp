#pragma once

#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/IFunctionCall.hpp"

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// What a queue slot holds while no call waits in it.
class EmptyFunctionCall final : public IFunctionCall
{
public:
    EmptyFunctionCall() = default;
    EmptyFunctionCall(const EmptyFunctionCall&) = default;
    EmptyFunctionCall(EmptyFunctionCall&&) noexcept = default;
    EmptyFunctionCall& operator=(const EmptyFunctionCall&) = default;
    EmptyFunctionCall& operator=(EmptyFunctionCall&&) noexcept = default;
    ~EmptyFunctionCall() override = default;

    void Execute(INotificationSending&, IRetryWait&) const override {}
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
