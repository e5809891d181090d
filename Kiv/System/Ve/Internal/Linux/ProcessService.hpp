#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Internal/ProcessServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// Starts one child program with fork and exec and keeps its process id until
// the child has been collected or killed.
//
// The id is forgotten as soon as the child is collected (by HasExited,
// StartBlocking or Kill): a collected id may be given to an unrelated process,
// so it is never signalled or waited for again. Ids 0 and -1 (the caller's
// process group, every process) are never acted on.
//
// Not synchronised: one owner uses an object at a time. The destructor
// neither kills nor waits for the child.
class ProcessService : public ProcessServiceBase
{
public:
    // The argument vector holds the program path, the arguments and a closing
    // null entry in 1024 entries.
    static constexpr std::size_t MaxArguments = 1022;
    // How long Kill waits to collect the killed child before leaving it.
    static constexpr std::uint32_t KillCollectTimeoutMs = 2000;

    ProcessService();
    ~ProcessService() override;

    ProcessService(const ProcessService&) = delete;
    ProcessService& operator=(const ProcessService&) = delete;

    void Start(const Kiv::String& workingDirectory, const Kiv::String& executable,
               const Kiv::String& arguments) override;
    void Kill() override;
    bool HasExited() override;
    std::int32_t StartBlocking(const Kiv::String& workingDirectory, const Kiv::String& executable,
                               const Kiv::String& arguments, std::int32_t& exitCode) override;
    void StartDaemon(const Kiv::String& workingDirectory, const Kiv::String& executable,
                     const Kiv::String& arguments) override;

    void Start(const Kiv::String& workingDirectory, const Kiv::String& executable,
               const ArgumentList& arguments) override;
    std::int32_t StartBlocking(const Kiv::String& workingDirectory, const Kiv::String& executable,
                               const ArgumentList& arguments, std::int32_t& exitCode) override;
    void StartDaemon(const Kiv::String& workingDirectory, const Kiv::String& executable,
                     const ArgumentList& arguments) override;
    void SetChildEnvironment(const std::vector<std::string>& entries) override;

    // The child's process id; 0 when no child is held.
    pid_t GetProcessId() const noexcept
    {
        return this->processId;
    }

    static std::int32_t SetupCurrentProcess(std::int32_t core);
    static Kiv::String GetCurrentName(const Kiv::String& executableLink = CurrentExecutableLink);

    // The words of an argument text: the runs of characters between blanks,
    // tabs, line feeds (and zero bytes); no quoting, no empty words.
    static ArgumentList ParseParameters(const Kiv::String& arguments);
    // A relative path (also a bare name) joined to the caller's working
    // directory; an absolute path as it is.
    static Kiv::String GetAbsolutePath(const Kiv::String& path);

private:
    void EnsureHasNotStarted();
    static bool IsPathRelative(const Kiv::String& path);
    static void EnsureExecutableExists(const Kiv::String& path);
    void StartProcess(const Kiv::String& workingDirectory, const Kiv::String& executable,
                      const ArgumentList& arguments, bool daemon);
    std::int32_t WaitForChild(std::int32_t& exitCode);

    pid_t processId = 0;
    // Set: the children's whole environment; unset: they inherit this one.
    std::optional<std::vector<std::string>> childEnvironment;
};

} // namespace Kiv::System::Ve::Internal::Linux
