#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Um/Internal/Config/UmConfiguration.hpp"
#include "Kiv/System/Um/Internal/Config/UserList.hpp"
#include "Kiv/System/Um/Internal/UserProvider.hpp"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

struct sqlite3;

namespace Kiv::System::Um::Internal
{

using UserNameSet = std::set<String>;

// The names present in both sets, ascending.
std::vector<String> ContainedInBoth(const UserNameSet& a, const UserNameSet& b);
// Removes every listed name from users; returns those it removed, ascending.
std::vector<String> RemoveUsersFromList(UserNameSet& users, const std::vector<String>& names);

// Mirrors the users holding the secure-shell or the restricted-SFTP login
// permission into the user database (passwd, groups, memberships), the
// shadow database (password hashes) and the restricted SFTP file.
//
// Each database is changed in transactions that hold everything one step
// writes, after waiting up to the busy time-out for readers: a failing write
// leaves the database as it was and is reported, never skipped row by row.
// The shadow table is replaced as a whole, once per export, when the
// restricted step ends, so no old row survives an export and a reader never
// sees it half-filled. The shadow database is kept at mode 0600.
//
// No lock: the user manager runs one export at a time.
class LinuxUserProvider : public UserProvider,
                          private System::Commons::Diagnostics::Logging::Loggable<LinuxUserProvider>
{
public:
    static constexpr const char* UserDatabaseFile = "/etc/tolvane/tolvane_users.sqlite";
    static constexpr const char* ShadowDatabaseFile = "/etc/tolvane/tolvane_shadow.sqlite";
    static constexpr const char* RestrictedConfigFile = "/etc/tolvane/sftp_restricted.config";
    static constexpr const char* RestrictedSftpPermission = "kiv.device/protocol.restricted_sftp:22";
    static inline const String RestrictedPathPrefix{"kiv.restricted_sftp/"};
    static constexpr const char* SqlGetUid = "SELECT uid from passwd WHERE username=?1";
    static constexpr const char* SqlGetGid = "SELECT gid from groups WHERE groupname=?1";
    static constexpr const char* SqlUpdateOrIgnoreUser =
        "UPDATE or IGNORE passwd SET username=?1, password='x', gid=?2, gecos='', homedir='/opt/tolvane', "
        "shell='/bin/bash' WHERE username=?1";
    static constexpr const char* SqlInsertOrIgnoreUser =
        "INSERT or IGNORE into passwd (username, password, gid, gecos, homedir, shell) VALUES (?1, 'x', ?2, '', "
        "'/opt/tolvane', '/bin/bash')";
    static constexpr const char* SqlUpdateOrIgnoreRestrictedUser =
        "UPDATE or IGNORE passwd SET username=?1, password='x', gid=?2, gecos='', homedir=?3, shell='/bin/false' "
        "WHERE username=?1";
    static constexpr const char* SqlInsertOrIgnoreRestrictedUser =
        "INSERT or IGNORE into passwd (username, password, gid, gecos, homedir, shell) VALUES (?1, 'x', ?2, '', ?3, "
        "'/bin/false')";
    static constexpr const char* SqlInsertOrIgnoreSecondaryGroup = "INSERT or IGNORE into groups VALUES (?1, ?2, '')";
    static constexpr const char* SqlDeleteRestrictedGroupMembers = "DELETE FROM user_group_list WHERE gid=?1";
    static constexpr const char* SqlInsertOrIgnoreGroupMembers =
        "INSERT or IGNORE into user_group_list (uid, gid) VALUES (?1, ?2)";
    static constexpr const char* SqlAddShadowEntry = "INSERT into shadow VALUES(?1, ?2, -1, 0, 99999, 0, -1,-1)";
    static constexpr const char* SqlDeleteShadowEntries = "DELETE from shadow";

    static constexpr const char* PrimaryGroup = "tolvane";
    static constexpr const char* RestrictedGroup = "restricted_sftp";
    static constexpr std::int64_t RestrictedGroupId = 1004;
    static constexpr std::int64_t FallbackGroupId = 100;
    // Written into the shadow row of a user without a hash: no password matches it.
    static constexpr const char* LockedPassword = "*";

    // Where the files are and how long a write waits for readers' locks.
    struct Settings
    {
        String UserDatabase{UserDatabaseFile};
        String ShadowDatabase{ShadowDatabaseFile};
        String RestrictedConfig{RestrictedConfigFile};
        int BusyTimeoutMilliseconds = 5000;
    };

    LinuxUserProvider(const Config::UserConfiguration& userConfiguration,
        const Config::UmConfiguration& umConfiguration);
    LinuxUserProvider(const Config::UserConfiguration& userConfiguration,
        const Config::UmConfiguration& umConfiguration, Settings settings);
    ~LinuxUserProvider() override = default;

    bool ExportUsersWithPermission(const String& objectName, Um::Commons::Operation operation) override;
    bool ExportRestrictedStfpUsers() override;
    // Starts an export: forgets the shadow rows an earlier export collected.
    bool PrepareExportUsers() override;

    UserNameSet GetUsernameListWithPermission(const String& objectName, Um::Commons::Operation operation) const;
    UserNameSet GetUsernamesWithRestrictedSftp() const;
    void RemoveRestrictedUsersFromList(UserNameSet& users) const;
    void RemoveSystemUsersFrom(UserNameSet& users) const;
    void RemoveUsersSilently(UserNameSet& users, const std::vector<String>& names) const;
    void RemoveUsersAndLogReason(UserNameSet& users, const std::vector<String>& names, const String& reason) const;
    // Names that cannot stand in a passwd line or a home path are dropped
    // with a Warning.
    void RemoveUnsafeNames(UserNameSet& users) const;
    // Paths with "." or ".." components or control characters are dropped
    // with a Warning; repeated slashes are folded.
    std::set<String> GetListOfUsedPaths() const;
    std::vector<String> CreateSftpRestrictedConfig(const UserNameSet& restricted) const;
    // Replaces the file atomically; no lines: the file is removed.
    bool ExportSftpRestrictedConfig(const std::vector<String>& lines) const;
    bool WriteShadowDatabase(const UserNameSet& users) const;
    bool WriteSecondaryGroupToDatabase(std::int64_t gid, const String& name) const;
    std::int64_t GetUserUid(const String& name) const;
    std::int64_t GetGroupGid(const String& name) const;

    // A user name usable as a passwd entry and a path component.
    static bool IsSafeUserName(const String& name);
    // "/" + rest, folded; empty when rest is no safe relative path.
    static String MakeRestrictedPath(const String& rest);
    // The group id through the C library; grows the buffer on ERANGE (from
    // initialBufferSize, 0: the system's hint) and falls back to 100.
    static std::int64_t LookupGroupId(const String& groupName, std::size_t initialBufferSize = 0);
    static std::size_t GetMaxGroupSizeFromSystem();

private:
    bool WriteUsersToDatabase(const UserNameSet& users, bool regular) const;
    bool WriteSecondaryGroup(sqlite3* db, std::int64_t gid, const String& name) const;
    bool WriteGroupMembersToDatabase(sqlite3* db, const UserNameSet& users, const String& groupName) const;
    sqlite3* OpenDatabase(const String& path) const;

    const Config::UserConfiguration& userConfiguration;
    const Config::UmConfiguration& umConfiguration;
    Settings settings;
    // Shadow rows collected by the steps of the running export.
    UserNameSet pendingShadowUsers;
};

} // namespace Kiv::System::Um::Internal
