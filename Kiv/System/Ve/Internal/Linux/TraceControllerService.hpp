#pragma once

#include <vector>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Internal/TraceControllerServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// LTTng session control through lttng-ctl. Every operation asks the session
// daemon afresh and releases what lttng-ctl hands out before it returns; no
// state, no locks. Which daemon is reached follows lttng-ctl's rules (the
// user's LTTNG_HOME, or the system's daemon for root).
class TraceControllerService : public TraceControllerServiceBase
{
public:
    TraceControllerService();
    ~TraceControllerService() override;

    TraceControllerService(const TraceControllerService&) = delete;
    TraceControllerService& operator=(const TraceControllerService&) = delete;

    bool IsSessionDaemonAlive() const override;
    bool LoadSessionConfiguration(const Kiv::BasicString<char>& sessionName,
                                  const Kiv::BasicString<char>& configurationLocation) override;
    std::vector<Kiv::BasicString<char>> ListSessions() override;
    bool StartSession(const Kiv::BasicString<char>& sessionName) override;
    bool StopSession(const Kiv::BasicString<char>& sessionName) override;
    bool DestroySession(const Kiv::BasicString<char>& sessionName) override;
    bool IsSessionInSnapshotMode(const Kiv::BasicString<char>& sessionName) override;
    // Any failure of the query is reported as a missing session.
    bool IsSessionEnabled(const Kiv::BasicString<char>& sessionName) override;
    // Asks IsSessionInSnapshotMode through the interface first.
    bool RecordSessionSnapshot(const Kiv::BasicString<char>& sessionName) override;
    bool RecordSessionSnapshot(const Kiv::BasicString<char>& sessionName,
                               const Kiv::BasicString<char>& outputPath) override;
    std::vector<Kiv::BasicString<char>> ListSessionOutputs(const Kiv::BasicString<char>& sessionName) override;
};

} // namespace Kiv::System::Ve::Internal::Linux
