#pragma once

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/RemotingAbort.hpp"

#include <utility>

namespace Kiv::System::Rsc::Services
{
class RscClientContext;
}

namespace Kiv::System::Rsc::Services::Internal
{

// The abort trap of a client call: the transport leaves an aborted operation
// non-locally; under a client call that exit becomes RscException with the
// transport's code, so the caller of a proxy sees one exception family. On the
// server side (no client context) the exit passes on to the transport's
// request handling, which answers the peer or closes the connection.
class ClientAbortTrap
{
public:
    template <class Action>
    static decltype(auto) Run(const RscClientContext* clientContext, Action&& action)
    {
        if (clientContext == nullptr)
        {
            return std::forward<Action>(action)();
        }
        try
        {
            return std::forward<Action>(action)();
        }
        catch (const CommonRemoting::RemotingAbort& abort)
        {
            Raise(abort);
        }
        catch (const CommonRemoting::CommonRemotingException& exception)
        {
            Raise(exception);
        }
    }

    // An ended invocation carries the server's own text (an exception the
    // server reported in place of a result); every other abort carries the
    // transport's internal text, which the caller gets as the default message.
    [[noreturn]] static void Raise(const CommonRemoting::RemotingAbort& abort);
    [[noreturn]] static void Raise(const CommonRemoting::CommonRemotingException& exception);
};

} // namespace Kiv::System::Rsc::Services::Internal
