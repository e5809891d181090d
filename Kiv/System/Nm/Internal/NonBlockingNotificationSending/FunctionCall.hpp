#pragma once

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/StdException.hpp"
#include "Kiv/System/Nm/Future.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/IFunctionCall.hpp"
#include "Kiv/System/Nm/Internal/Promise.hpp"

#include <cxxabi.h>

#include <exception>
#include <utility>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// A queued operation with a result of type T (void, NotificationNameId or
// NotificationId) that it hands back through its promise.
template <class T>
class FunctionCall : public IFunctionCall
{
public:
    using result_type = T;

    ~FunctionCall() override = default;

    // A copy of the future that this call completes.
    Future<T> GetFuture() const { return this->promise.GetFuture(); }

    // Failures of the system's family reach the future with the static type
    // of the first matching handler, so an ArgumentNullException comes back
    // as an ArgumentException. Anything else also completes the future (as a
    // Kiv::Exception naming it) and then goes on to the sending thread, which
    // logs it: a caller polling the future is never left waiting for a call
    // that will not finish.
    // (The cancellation of a thread unwinds with an exception without object,
    // so the reference of its catch clause is bound to null: not a fault.)
    __attribute__((no_sanitize("null"))) void Execute(INotificationSending& sending, IRetryWait& retryWait) const final
    {
        try
        {
            this->DoExecute(sending, retryWait);
        }
        catch (const Kiv::System::Commons::ArgumentException& e)
        {
            this->promise.SetException(static_cast<const Kiv::System::Commons::ArgumentException&>(e));
        }
        catch (const Kiv::System::Commons::InvalidOperationException& e)
        {
            this->promise.SetException(static_cast<const Kiv::System::Commons::InvalidOperationException&>(e));
        }
        catch (const Kiv::Exception& e)
        {
            this->promise.SetException(static_cast<const Kiv::Exception&>(e));
        }
        catch (abi::__forced_unwind&)
        {
            throw;
        }
        catch (const std::exception& e)
        {
            this->promise.SetException(
                static_cast<const Kiv::Exception&>(Kiv::System::Commons::StdException(e)));
            throw;
        }
        catch (...)
        {
            this->promise.SetException(Kiv::Exception(String("Unknown exception while performing the call.")));
            throw;
        }
    }

protected:
    // With a new valid, pending state.
    FunctionCall() : promise(Future<T>::CreateByPromise()) {}
    // Takes the caller's state over and marks it valid and pending.
    explicit FunctionCall(Future<T> future) : promise(std::move(future)) {}

    FunctionCall(const FunctionCall&) = default;
    FunctionCall(FunctionCall&&) noexcept = default;
    FunctionCall& operator=(const FunctionCall&) = default;
    FunctionCall& operator=(FunctionCall&&) noexcept = default;

    // Performs the operation and sets the promise's value; failures leave by
    // exception.
    virtual void DoExecute(INotificationSending& sending, IRetryWait& retryWait) const = 0;

    // Written on the sending thread only, while this call is performed.
    mutable Internal::Promise<T> promise;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
