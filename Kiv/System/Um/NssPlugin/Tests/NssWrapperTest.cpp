#include "Kiv/System/Um/NssPlugin/Tests/NssFixture.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

// Runs the probe with nss_wrapper preloaded and the module as its only
// backend; the host's nsswitch.conf and files are never consulted.
class NssWrapperSystemTest : public NssFixture
{
protected:
    std::string RunProbe(const std::string& user, const std::string& group)
    {
        // nss_wrapper only steps in while both of its files are named.
        const std::string emptyPasswd = dir + "/passwd";
        const std::string emptyGroup = dir + "/group";
        std::ofstream{emptyPasswd};
        std::ofstream{emptyGroup};
        std::vector<std::string> environment{
            std::string("LD_PRELOAD=") + KIV_NSS_WRAPPER,
            "NSS_WRAPPER_PASSWD=" + emptyPasswd,
            "NSS_WRAPPER_GROUP=" + emptyGroup,
            std::string("NSS_WRAPPER_MODULE_SO_PATH=") + KIV_NSS_MODULE,
            "NSS_WRAPPER_MODULE_FN_PREFIX=tolvane",
            // A sanitised probe tolerates the preloaded wrapper before its runtime.
            "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
        };
        std::vector<char*> envp;
        for (std::string& entry : environment)
        {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::vector<std::string> arguments{KIV_NSS_PROBE, users, shadow, user, group};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);

        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, KIV_NSS_PROBE, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string output;
        char buffer[1024];
        ssize_t count = 0;
        while ((count = ::read(fds[0], buffer, sizeof buffer)) > 0)
        {
            output.append(buffer, static_cast<std::size_t>(count));
        }
        ::close(fds[0]);
        EXPECT_EQ(spawned, 0);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        return output;
    }
};

TEST_F(NssWrapperSystemTest, CLibraryLookupsFindTheDatabaseUsersThroughTheModule)
{
    EXPECT_EQ(RunProbe("alice", "restricted_sftp"),
        "passwd alice 2000 100 /opt/tolvane /bin/bash\n"
        "group restricted_sftp 1004 alice bob\n"
        "unknown none\n"
        "exact 0 short 34\n");
}

} // namespace
