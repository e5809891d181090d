#pragma once

#include <vector>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IServiceObject.hpp"

namespace Kiv::System::Ve
{

// Control of the LTTng tracing sessions through the session daemon. The
// service keeps no state: every operation asks the daemon afresh. Session
// names are compared exactly.
//
// Failures raise Exceptions::VeException with the text of the daemon's error
// code and the code itself, except DestroySession, which raises the root
// Kiv::Exception. Calls may come from any thread; the daemon serialises them.
class ITraceControllerService : public virtual IServiceObject
{
public:
    ~ITraceControllerService() override = default;

    virtual bool IsSessionDaemonAlive() const = 0;
    // Loads the session of that name from a saved session configuration.
    virtual bool LoadSessionConfiguration(const Kiv::BasicString<char>& sessionName,
                                          const Kiv::BasicString<char>& configurationLocation) = 0;
    // The session names in the daemon's order.
    virtual std::vector<Kiv::BasicString<char>> ListSessions() = 0;
    virtual bool StartSession(const Kiv::BasicString<char>& sessionName) = 0;
    virtual bool StopSession(const Kiv::BasicString<char>& sessionName) = 0;
    virtual bool DestroySession(const Kiv::BasicString<char>& sessionName) = 0;
    virtual bool IsSessionInSnapshotMode(const Kiv::BasicString<char>& sessionName) = 0;
    virtual bool IsSessionEnabled(const Kiv::BasicString<char>& sessionName) = 0;
    // Records into the session's configured snapshot output; refuses a
    // session that is not in snapshot mode.
    virtual bool RecordSessionSnapshot(const Kiv::BasicString<char>& sessionName) = 0;
    // Records into the local folder outputPath (created by the daemon) instead
    // of the configured output; refuses a session that is not in snapshot mode.
    virtual bool RecordSessionSnapshot(const Kiv::BasicString<char>& sessionName,
                                       const Kiv::BasicString<char>& outputPath) = 0;
    // Where the session writes its trace output: the output path of a normal
    // session, the control URLs of the outputs of a snapshot session.
    virtual std::vector<Kiv::BasicString<char>> ListSessionOutputs(const Kiv::BasicString<char>& sessionName) = 0;
};

} // namespace Kiv::System::Ve
