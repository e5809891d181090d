#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Kiv::System::Ve::Tests
{

// A private LTTng session daemon for one test, with its home (LTTNG_HOME) in a
// temporary folder, so that the test reaches neither the system's daemon nor
// another test's.
//
// lttng-ctl talks to the system's daemon (/var/run/lttng) whenever the real
// user id is 0. Run as root, the environment therefore takes the process's
// real and effective ids to "nobody" for its lifetime (keeping 0 as the saved
// id, from which the destructor comes back), so that the daemon it starts and
// the test's own lttng-ctl calls are a per-user pair inside the folder.
//
// The daemon's wait segment for instrumented applications
// (/dev/shm/lttng-ust-wait-*) lies outside the folder; one that was not there
// before is removed again at the end.
class LttngTestEnvironment
{
public:
    LttngTestEnvironment()
    {
        this->shmBefore = ListWaitSegments();
        if (geteuid() == 0)
        {
            this->DropRoot();
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-lttng-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            this->RestoreRoot();
            throw std::runtime_error("mkdtemp failed");
        }
        this->home = pattern;
        if (const char* previous = std::getenv("LTTNG_HOME"))
        {
            this->previousHome = previous;
        }
        setenv("LTTNG_HOME", this->home.c_str(), 1);
    }

    ~LttngTestEnvironment()
    {
        this->StopDaemon();
        if (this->previousHome)
        {
            setenv("LTTNG_HOME", this->previousHome->c_str(), 1);
        }
        else
        {
            unsetenv("LTTNG_HOME");
        }
        this->RestoreRoot();
        std::error_code ignored;
        std::filesystem::remove_all(this->home, ignored);
        for (const std::string& segment : ListWaitSegments())
        {
            if (this->shmBefore.count(segment) == 0)
            {
                std::filesystem::remove(segment, ignored);
            }
        }
    }

    LttngTestEnvironment(const LttngTestEnvironment&) = delete;
    LttngTestEnvironment& operator=(const LttngTestEnvironment&) = delete;

    const std::filesystem::path& GetHome() const
    {
        return this->home;
    }

    std::string operator/(const std::string& name) const
    {
        return (this->home / name).string();
    }

    // Starts "lttng-sessiond --no-kernel --daemonize"; false, with the reason,
    // when it cannot start here.
    bool StartDaemon(std::string& reason)
    {
        const int status = Run({"lttng-sessiond", "--no-kernel", "--daemonize"}, std::chrono::seconds(60));
        if (status != 0)
        {
            reason = "lttng-sessiond did not start (status " + std::to_string(status) + ")";
            return false;
        }
        std::ifstream pidFile(this->home / ".lttng" / "lttng-sessiond.pid");
        pid_t pid = 0;
        if (!(pidFile >> pid) || pid <= 0)
        {
            reason = "lttng-sessiond wrote no pid file";
            return false;
        }
        this->daemon = pid;
        return true;
    }

    // Runs the lttng command line (an argument vector, no shell) with its
    // output discarded; the exit status, or -1 when it could not run.
    static int Lttng(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "lttng");
        return Run(arguments, std::chrono::seconds(60));
    }

private:
    static std::set<std::string> ListWaitSegments()
    {
        std::set<std::string> segments;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error))
        {
            if (entry.path().filename().string().rfind("lttng-ust-wait-", 0) == 0)
            {
                segments.insert(entry.path().string());
            }
        }
        return segments;
    }

    static int Run(const std::vector<std::string>& arguments, std::chrono::seconds timeout)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
        {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            return -1;
        }
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;)
        {
            int status = 0;
            const pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child)
            {
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (done < 0 && errno != EINTR)
            {
                return -1;
            }
            if (std::chrono::steady_clock::now() > end)
            {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // A process that ended but was not reaped yet counts as gone.
    static bool IsGone(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!std::getline(stat, text))
        {
            return true;
        }
        const auto close = text.rfind(')');
        return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
    }

    void StopDaemon()
    {
        if (this->daemon <= 0)
        {
            return;
        }
        kill(this->daemon, SIGTERM);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!IsGone(this->daemon) && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!IsGone(this->daemon))
        {
            kill(this->daemon, SIGKILL);
        }
        this->daemon = 0;
    }

    void DropRoot()
    {
        const passwd* nobody = getpwnam("nobody");
        const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
        const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
        const int count = getgroups(0, nullptr);
        this->groups.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        if (count > 0 && getgroups(count, this->groups.data()) != count)
        {
            throw std::runtime_error("getgroups failed");
        }
        if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, 0) != 0 || setresuid(uid, uid, 0) != 0)
        {
            throw std::runtime_error("could not take the ids of nobody");
        }
        this->droppedRoot = true;
    }

    void RestoreRoot() noexcept
    {
        if (!this->droppedRoot)
        {
            return;
        }
        // The saved id 0 lets the process take root back.
        if (setresuid(0, 0, 0) == 0 && setresgid(0, 0, 0) == 0
            && setgroups(this->groups.size(), this->groups.data()) == 0)
        {
            this->droppedRoot = false;
        }
        else
        {
            std::abort();
        }
    }

    std::filesystem::path home;
    std::optional<std::string> previousHome;
    std::set<std::string> shmBefore;
    std::vector<gid_t> groups;
    bool droppedRoot = false;
    pid_t daemon = 0;
};

} // namespace Kiv::System::Ve::Tests
