#include "Kiv/System/Ve/Internal/Linux/TraceControllerService.hpp"

#include <lttng/lttng.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

struct FreeSessions
{
    void operator()(lttng_session* sessions) const noexcept
    {
        std::free(sessions);
    }
};

struct DestroyLoadAttributes
{
    void operator()(lttng_load_session_attr* attributes) const noexcept
    {
        lttng_load_session_attr_destroy(attributes);
    }
};

struct DestroyOutputList
{
    void operator()(lttng_snapshot_output_list* list) const noexcept
    {
        lttng_snapshot_output_list_destroy(list);
    }
};

struct DestroyOutput
{
    void operator()(lttng_snapshot_output* output) const noexcept
    {
        lttng_snapshot_output_destroy(output);
    }
};

// The sessions of the daemon, owned; count is lttng-ctl's result (negative:
// its error code).
struct SessionList
{
    std::unique_ptr<lttng_session[], FreeSessions> sessions;
    int count = 0;

    static SessionList Query()
    {
        lttng_session* sessions = nullptr;
        SessionList list;
        list.count = lttng_list_sessions(&sessions);
        list.sessions.reset(sessions);
        return list;
    }

    // The session of that name; null when there is none.
    const lttng_session* Find(const Kiv::BasicString<char>& name) const
    {
        for (int index = 0; index < this->count && this->sessions != nullptr; ++index)
        {
            if (IsNamed(this->sessions[index], name))
            {
                return &this->sessions[index];
            }
        }
        return nullptr;
    }

    static bool IsNamed(const lttng_session& session, const Kiv::BasicString<char>& name)
    {
        return std::string_view(session.name, strnlen(session.name, sizeof session.name))
               == std::string_view(name.data(), name.size());
    }
};

Kiv::String LttngErrorText(int code)
{
    const char* text = lttng_strerror(code);
    return Kiv::String(text != nullptr ? text : "");
}

} // namespace

TraceControllerService::TraceControllerService()
    : TraceControllerServiceBase("TraceControllerService", ServiceType::TraceController)
{
}

TraceControllerService::~TraceControllerService() = default;

bool TraceControllerService::IsSessionDaemonAlive() const
{
    return lttng_session_daemon_alive() == 1;
}

bool TraceControllerService::LoadSessionConfiguration(const Kiv::BasicString<char>& sessionName,
                                                      const Kiv::BasicString<char>& configurationLocation)
{
    const std::unique_ptr<lttng_load_session_attr, DestroyLoadAttributes> attributes(
        lttng_load_session_attr_create());
    if (attributes == nullptr)
    {
        throw Exceptions::VeException("Could not create attribute to load session.");
    }
    int result = lttng_load_session_attr_set_session_name(attributes.get(), sessionName.c_str());
    if (result < 0)
    {
        throw Exceptions::VeException("Could not set session name. Error {0} ({1}).", LttngErrorText(result), result);
    }
    result = lttng_load_session_attr_set_input_url(attributes.get(), configurationLocation.c_str());
    if (result < 0)
    {
        throw Exceptions::VeException("Could not set input url. Error: {0} ({1}).", LttngErrorText(result), result);
    }
    result = lttng_load_session(attributes.get());
    if (result < 0)
    {
        throw Exceptions::VeException("Could not load session. Error {0} ({1}).", LttngErrorText(result), result);
    }
    return true;
}

std::vector<Kiv::BasicString<char>> TraceControllerService::ListSessions()
{
    const SessionList list = SessionList::Query();
    if (list.count < 0)
    {
        throw Exceptions::VeException("Could not query session list from tracing service. Error {0} ({1})",
                                      LttngErrorText(list.count), list.count);
    }
    std::vector<Kiv::BasicString<char>> names;
    names.reserve(static_cast<std::size_t>(list.count));
    for (int index = 0; index < list.count && list.sessions != nullptr; ++index)
    {
        const lttng_session& session = list.sessions[index];
        names.emplace_back(session.name, strnlen(session.name, sizeof session.name));
    }
    return names;
}

bool TraceControllerService::StartSession(const Kiv::BasicString<char>& sessionName)
{
    const int result = lttng_start_tracing(sessionName.c_str());
    if (result < 0)
    {
        throw Exceptions::VeException("Could not start session. Error: {0} ({1}).", LttngErrorText(result), result);
    }
    return result == 0;
}

bool TraceControllerService::StopSession(const Kiv::BasicString<char>& sessionName)
{
    const int result = lttng_stop_tracing(sessionName.c_str());
    if (result < 0)
    {
        throw Exceptions::VeException("Could not stop session. Error: {0} ({1}).", LttngErrorText(result), result);
    }
    return result == 0;
}

bool TraceControllerService::DestroySession(const Kiv::BasicString<char>& sessionName)
{
    const int result = lttng_destroy_session(sessionName.c_str());
    if (result < 0)
    {
        throw Kiv::Exception("Could not destroy session. Error: {0} ({1}).", LttngErrorText(result), result);
    }
    return result == 0;
}

bool TraceControllerService::IsSessionInSnapshotMode(const Kiv::BasicString<char>& sessionName)
{
    const SessionList list = SessionList::Query();
    if (list.count < 0)
    {
        throw Exceptions::VeException(
            "Could not query session list from tracing service for Snapshot mode detection. Error {0} ({1})",
            LttngErrorText(list.count), list.count);
    }
    const lttng_session* session = list.Find(sessionName);
    if (session == nullptr)
    {
        throw Exceptions::VeException("Cannot check snapshot mode of Session: Session {0} does not exist",
                                      sessionName);
    }
    return session->snapshot_mode != 0;
}

bool TraceControllerService::IsSessionEnabled(const Kiv::BasicString<char>& sessionName)
{
    const SessionList list = SessionList::Query();
    const lttng_session* session = list.count < 0 ? nullptr : list.Find(sessionName);
    if (session == nullptr)
    {
        throw Exceptions::VeException("Cannot check enable mode of Session: Session {0} does not exist",
                                      sessionName);
    }
    return session->enabled != 0;
}

bool TraceControllerService::RecordSessionSnapshot(const Kiv::BasicString<char>& sessionName)
{
    if (!this->IsSessionInSnapshotMode(sessionName))
    {
        throw Exceptions::VeException("Cannot record session snapshot: Session {0} is not in snapshot mode",
                                      sessionName);
    }
    const int result = lttng_snapshot_record(sessionName.c_str(), nullptr, 0);
    if (result < 0)
    {
        throw Exceptions::VeException("Failed to record snapshot. Error {0} ({1})", LttngErrorText(result), result);
    }
    return result == 0;
}

bool TraceControllerService::RecordSessionSnapshot(const Kiv::BasicString<char>& sessionName,
                                                   const Kiv::BasicString<char>& outputPath)
{
    if (!this->IsSessionInSnapshotMode(sessionName))
    {
        throw Exceptions::VeException("Cannot record session snapshot: Session {0} is not in snapshot mode",
                                      sessionName);
    }
    const std::unique_ptr<lttng_snapshot_output, DestroyOutput> output(lttng_snapshot_output_create());
    if (output == nullptr)
    {
        throw Exceptions::VeException("Failed to record snapshot. Error {0} ({1})", LttngErrorText(-LTTNG_ERR_NOMEM),
                                      -LTTNG_ERR_NOMEM);
    }
    int result = lttng_snapshot_output_set_local_path(outputPath.c_str(), output.get());
    if (result == 0)
    {
        result = lttng_snapshot_record(sessionName.c_str(), output.get(), 0);
    }
    if (result < 0)
    {
        throw Exceptions::VeException("Failed to record snapshot. Error {0} ({1})", LttngErrorText(result), result);
    }
    return result == 0;
}

std::vector<Kiv::BasicString<char>> TraceControllerService::ListSessionOutputs(
    const Kiv::BasicString<char>& sessionName)
{
    const SessionList list = SessionList::Query();
    if (list.count < 0)
    {
        throw Exceptions::VeException("Could not query session list from tracing service. Error {0} ({1})",
                                      LttngErrorText(list.count), list.count);
    }
    std::vector<Kiv::BasicString<char>> outputs;
    bool found = false;
    for (int index = 0; index < list.count && list.sessions != nullptr; ++index)
    {
        const lttng_session& session = list.sessions[index];
        if (!SessionList::IsNamed(session, sessionName))
        {
            continue;
        }
        found = true;
        if (session.snapshot_mode != 0)
        {
            lttng_snapshot_output_list* rawList = nullptr;
            if (lttng_snapshot_list_output(sessionName.c_str(), &rawList) < 0)
            {
                throw Exceptions::VeException("Failed to list snapshot output locations for session {0}",
                                              sessionName);
            }
            const std::unique_ptr<lttng_snapshot_output_list, DestroyOutputList> snapshotOutputs(rawList);
            if (snapshotOutputs != nullptr)
            {
                for (lttng_snapshot_output* output = lttng_snapshot_output_list_get_next(snapshotOutputs.get());
                     output != nullptr; output = lttng_snapshot_output_list_get_next(snapshotOutputs.get()))
                {
                    const char* url = lttng_snapshot_output_get_ctrl_url(output);
                    outputs.emplace_back(url != nullptr ? url : "");
                }
            }
            return outputs;
        }
        outputs.emplace_back(session.path, strnlen(session.path, sizeof session.path));
    }
    if (!found)
    {
        throw Exceptions::VeException("Cannot list session output locations: Session {0} does not exist",
                                      sessionName);
    }
    return outputs;
}

} // namespace Kiv::System::Ve::Internal::Linux
