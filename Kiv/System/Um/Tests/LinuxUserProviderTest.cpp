#include "Kiv/System/Um/Internal/LinuxUserProvider.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Kiv::System::Um::Internal;
using namespace Kiv::System::Um::Internal::Config;
using Kiv::String;
using Kiv::System::Um::Commons::Operation;

namespace
{

// Runs the sqlite3 command (as installation and inspection do) and returns its output.
std::string Sqlite3(const std::vector<std::string>& arguments)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
    {
        ADD_FAILURE() << "pipe";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv{const_cast<char*>("sqlite3")};
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
    {
        output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeFds[0]);
    int status = 0;
    EXPECT_EQ(spawned, 0);
    if (spawned == 0)
    {
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "sqlite3 failed";
    }
    return output;
}

// The provider copies hashes without reading them.
String FakeHash(const char* name)
{
    return String("$5$saltsalt$") + String(name) + String(43 - std::string(name).size() % 43, 'h');
}

std::string Query(const std::string& database, const std::string& sql)
{
    return Sqlite3({"-batch", database, sql});
}

class LinuxUserProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kiv-umdb-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        settings.UserDatabase = String(dir + "/tolvane_users.sqlite");
        settings.ShadowDatabase = String(dir + "/tolvane_shadow.sqlite");
        settings.RestrictedConfig = String(dir + "/sftp_restricted.config");
        settings.BusyTimeoutMilliseconds = 200;
        // Installed with the usual rights of a new file: the export narrows them.
        { std::ofstream(settings.ShadowDatabase.CStr()); }
        ::chmod(settings.ShadowDatabase.CStr(), 0644);
        Sqlite3({"-batch", ":memory:",
            "ATTACH '" + dir + "/tolvane_users.sqlite' AS users; ATTACH '" + dir +
                "/tolvane_shadow.sqlite' AS shadow;",
            std::string(".read ") + KIV_USER_DATABASE_SCHEMA});

        AddRole("Ssh", {{"kiv.device/protocol.ssh:22", Operation::Login}});
        AddRole("Sftp", {{"kiv.device/protocol.restricted_sftp:22", Operation::Login}});
        AddRole("Data", {{"kiv.restricted_sftp/data", Operation::Browse}});
        AddRole("Logs", {{"kiv.restricted_sftp/var//log", Operation::Browse}});
        AddRole("Evil", {{"kiv.restricted_sftp/../etc", Operation::Browse}});
        AddUser("alice", {"Ssh"});
        AddUser("bob", {"Sftp", "Data", "Evil"});
        AddUser("carol", {"Ssh", "Sftp"});
        AddUser("admin", {"Ssh", "Sftp"});
        AddUser("root", {"Ssh"});
        AddUser("tolvane_firmware", {"Ssh"});
        AddUser("ev:il\nx", {"Ssh"});
        AddUser("../../etc", {"Sftp"});
        AddUser("nohash", {"Ssh"}, false);
    }

    void TearDown() override { std::filesystem::remove_all(dir); }

    void AddRole(const char* name, const std::vector<std::pair<const char*, Operation>>& permissions)
    {
        um.GetRoleList().AddRole(Role(name));
        PermissionSet set(name, false);
        for (const auto& [object, operation] : permissions)
        {
            set.AddPermission(object, operation);
        }
        um.GetPermissionSetList().AddPermissionSet(set);
    }

    void AddUser(const char* name, const ConfigUser::RoleNames& roles, bool withHash = true)
    {
        UserManagerResponse response{};
        const String hash = withHash ? FakeHash(name) : String();
        users.GetUserList().addUser(ConfigUser(name, hash, roles, PasswordHistory()), response);
    }

    std::string Passwd() const
    {
        return Query(dir + "/tolvane_users.sqlite",
            "SELECT username, password, uid, gid, gecos, homedir, shell FROM passwd ORDER BY username");
    }
    std::string Shadow() const
    {
        return Query(dir + "/tolvane_shadow.sqlite", "SELECT * FROM shadow ORDER BY username");
    }

    std::string dir;
    LinuxUserProvider::Settings settings;
    UserConfiguration users;
    UmConfiguration um;
};

TEST_F(LinuxUserProviderTest, ExportWritesDatabasesAndRestrictedFileAsInstalledReadersExpect)
{
    LinuxUserProvider provider(users, um, settings);
    ASSERT_TRUE(provider.Export());

    const std::int64_t gid = LinuxUserProvider::LookupGroupId("tolvane");
    const std::string g = std::to_string(gid);
    // Ids are handed out from the installed sequence; "admin", "root",
    // "tolvane_firmware" and names unfit for a passwd line never get a row.
    EXPECT_EQ(Passwd(),
        "alice|x|2000|" + g + "||/opt/tolvane|/bin/bash\n"
        "bob|x|2002|" + g + "||/home/bob|/bin/false\n"
        "carol|x|2003|" + g + "||/home/carol|/bin/false\n"
        "nohash|x|2001|" + g + "||/opt/tolvane|/bin/bash\n");
    EXPECT_EQ(Query(dir + "/tolvane_users.sqlite", "SELECT gid, groupname, password FROM groups"),
        "1004|restricted_sftp|\n");
    EXPECT_EQ(Query(dir + "/tolvane_users.sqlite",
                  "SELECT username from passwd INNER JOIN user_group_list ON passwd.uid = user_group_list.uid "
                  "WHERE user_group_list.gid = 1004 ORDER BY username"),
        "bob\ncarol\n");
    EXPECT_EQ(Query(dir + "/tolvane_shadow.sqlite", "SELECT username, lastchange, minD, maxD, warn, expire, disabled "
                                                  "FROM shadow ORDER BY username"),
        "admin|-1|0|99999|0|-1|-1\nalice|-1|0|99999|0|-1|-1\nbob|-1|0|99999|0|-1|-1\n"
        "carol|-1|0|99999|0|-1|-1\nnohash|-1|0|99999|0|-1|-1\n");
    EXPECT_EQ(Query(dir + "/tolvane_shadow.sqlite", "SELECT password FROM shadow WHERE username='alice'"),
        FakeHash("alice").GetStdString() + "\n");
    // A user without a hash gets a field no password matches, never an empty one.
    EXPECT_EQ(Query(dir + "/tolvane_shadow.sqlite", "SELECT password FROM shadow WHERE username='nohash'"), "*\n");

    // The path leaving the root is dropped; repeated slashes are folded; a
    // path no restricted user holds gives no line.
    std::ifstream file(settings.RestrictedConfig.CStr());
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(), "bob\t/data\n");

    struct stat info{};
    ASSERT_EQ(::stat(settings.ShadowDatabase.CStr(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // A second export keeps every uid; a removed user keeps its passwd row and
    // loses its shadow row, so its old password no longer opens a login.
    const std::string before = Passwd();
    UserManagerResponse response{};
    users.GetUserList().removeUser("alice", response);
    ASSERT_TRUE(provider.Export());
    EXPECT_EQ(Passwd(), before);
    EXPECT_EQ(Query(dir + "/tolvane_shadow.sqlite", "SELECT username FROM shadow ORDER BY username"),
        "admin\nbob\ncarol\nnohash\n");
}

// Pins that a write meeting a reader's lock used to be skipped while the
// export reported success, leaving the databases partly written.
TEST_F(LinuxUserProviderTest, LockedDatabaseFailsTheExportAndKeepsItsPreviousContentWhole)
{
    LinuxUserProvider provider(users, um, settings);
    ASSERT_TRUE(provider.Export());

    AddUser("dave", {"Ssh"});
    UserManagerResponse response{};
    users.GetUserList().removeUser("bob", response);

    for (const String& locked : {settings.UserDatabase, settings.ShadowDatabase})
    {
        const std::string passwdBefore = Passwd();
        const std::string shadowBefore = Shadow();
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(locked.CStr(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(provider.Export()) << locked;
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        if (locked == settings.UserDatabase)
        {
            EXPECT_EQ(Passwd(), passwdBefore);
            EXPECT_EQ(Query(dir + "/tolvane_users.sqlite", "SELECT count(*) FROM user_group_list"), "2\n");
        }
        else
        {
            EXPECT_EQ(Shadow(), shadowBefore);
        }
    }
    ASSERT_TRUE(provider.Export());
    EXPECT_EQ(Query(dir + "/tolvane_users.sqlite", "SELECT homedir FROM passwd WHERE username='dave'"),
        "/opt/tolvane\n");
}

TEST_F(LinuxUserProviderTest, ExistingRestrictedGroupKeepsItsIdAndNoRestrictedPathRemovesTheFile)
{
    Query(dir + "/tolvane_users.sqlite", "INSERT INTO groups VALUES (777, 'restricted_sftp', '')");
    LinuxUserProvider provider(users, um, settings);
    ASSERT_TRUE(provider.Export());
    EXPECT_EQ(Query(dir + "/tolvane_users.sqlite", "SELECT DISTINCT gid FROM user_group_list"), "777\n");
    ASSERT_TRUE(std::filesystem::exists(settings.RestrictedConfig.CStr()));

    UserManagerResponse response{};
    users.GetUserList().removeUser("bob", response);
    ASSERT_TRUE(provider.Export());
    EXPECT_FALSE(std::filesystem::exists(settings.RestrictedConfig.CStr()));
}

TEST(LinuxUserProviderNames, OnlyNamesAndPathsThatStayInTheirFieldPass)
{
    for (const char* name : {"alice", "a.b", "a_b-c", "A1", "user@site"})
    {
        EXPECT_TRUE(LinuxUserProvider::IsSafeUserName(name)) << name;
    }
    for (const char* name : {"", ".", "..", "-x", "a:b", "a/b", "a\tb", "a\nb", "a b", "a,b", "a\\b"})
    {
        EXPECT_FALSE(LinuxUserProvider::IsSafeUserName(name)) << name;
    }
    const std::vector<std::pair<const char*, const char*>> paths{{"data", "/data"}, {"a//b/", "/a/b"},
        {"", "/"}, {"../etc", ""}, {"a/../../b", ""}, {"./a", ""}, {"a\nb", ""}, {"a\tb", ""}};
    for (const auto& [rest, path] : paths)
    {
        EXPECT_EQ(LinuxUserProvider::MakeRestrictedPath(rest), path) << rest;
    }
}

// Pins that a buffer too small for the group fell back to group 100.
TEST(LinuxUserProviderGroups, TooSmallBufferGrowsInsteadOfFallingBack)
{
    EXPECT_EQ(LinuxUserProvider::LookupGroupId("root", 1), 0);
    EXPECT_EQ(LinuxUserProvider::LookupGroupId("no-such-group-kiv", 1), LinuxUserProvider::FallbackGroupId);
}

} // namespace
