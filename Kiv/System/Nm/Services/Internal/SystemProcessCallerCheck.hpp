#pragma once

namespace Kiv::System::Nm::Services::Internal
{

// The internal services of the notification manager change the whole
// system's notifications (any name may be registered, unregistered or sent,
// and Dispatch reaches every subscriber of a process) and carry no
// authorisation of their own, so they are served only to the system's own
// processes: a served request that addresses one of them over a channel open
// to remote clients is refused. In-process calls, calls over the local
// listeners (which accept only the system's user) and calls that another
// service's implementation makes in process while it serves a remote caller
// (it acts with the system's rights) pass.
class SystemProcessCallerCheck
{
public:
    SystemProcessCallerCheck() = delete;

    // NotAuthorizedException when the request served on this thread addresses
    // the service and came over a channel that is not local only.
    static void EnsureCallerIsSystemProcess(const char* serviceName, const char* methodName);
};

} // namespace Kiv::System::Nm::Services::Internal
