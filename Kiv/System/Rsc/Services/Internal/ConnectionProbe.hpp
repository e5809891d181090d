#pragma once

namespace CommonRemoting
{
class RemotingSession;
class Url;
} // namespace CommonRemoting

namespace Kiv::System::Rsc::Services::Internal
{

// Looks, without waiting, whether a client connection that has no request
// outstanding is still fit for the next one. A server that ends a connection
// after its answer (an implementation's standard exception) closes it only
// once the answer has left, so the client cannot tell from the answer; the
// next call finds the end of the stream here instead of sending into it.
class ConnectionProbe
{
public:
    // True when the connection is closed, failed, or has input that nobody
    // asked for (buffered or readable): using it would misread the next answer.
    // Connections over TLS are taken as fit (records of the protocol itself may
    // be pending); their failures show in the call.
    static bool IsOutOfStep(CommonRemoting::RemotingSession& session, const CommonRemoting::Url& url);
};

} // namespace Kiv::System::Rsc::Services::Internal
