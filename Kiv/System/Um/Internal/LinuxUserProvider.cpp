#include "Kiv/System/Um/Internal/LinuxUserProvider.hpp"

#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Um/Internal/PasswordChecker.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiv::System::Um::Internal
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using System::Commons::Io::File;
using Um::Commons::Operation;

namespace
{

struct StatementDeleter
{
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter
{
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

Statement Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

bool BindText(sqlite3_stmt* statement, int index, const String& text)
{
    return sqlite3_bind_text(statement, index, text.CStr(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

// One step of a statement that returns no rows.
bool StepDone(sqlite3_stmt* statement)
{
    return sqlite3_step(statement) == SQLITE_DONE;
}

bool Execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The write lock is taken at the start (waiting up to the busy time-out), so
// a transaction never fails half-way for a reader that arrived meanwhile.
// Rolled back unless committed.
class Transaction
{
public:
    explicit Transaction(sqlite3* db) : db(db), open(Execute(db, "BEGIN IMMEDIATE")) {}
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction()
    {
        if (open)
        {
            Execute(db, "ROLLBACK");
        }
    }
    bool IsOpen() const noexcept { return open; }
    bool Commit()
    {
        if (!open || !Execute(db, "COMMIT"))
        {
            return false;
        }
        open = false;
        return true;
    }

private:
    sqlite3* db;
    bool open;
};

std::int64_t QueryId(sqlite3* db, const char* sql, const String& name)
{
    const Statement statement = Prepare(db, sql);
    if (!statement || !BindText(statement.get(), 1, name))
    {
        return -1;
    }
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
    {
        return -1;
    }
    return sqlite3_column_int64(statement.get(), 0);
}

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

} // namespace

std::vector<String> ContainedInBoth(const UserNameSet& a, const UserNameSet& b)
{
    std::vector<String> both;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

std::vector<String> RemoveUsersFromList(UserNameSet& users, const std::vector<String>& names)
{
    UserNameSet removed;
    for (const String& name : names)
    {
        if (users.erase(name) > 0)
        {
            removed.insert(name);
        }
    }
    return {removed.begin(), removed.end()};
}

LinuxUserProvider::LinuxUserProvider(
    const Config::UserConfiguration& userConfiguration, const Config::UmConfiguration& umConfiguration)
    : LinuxUserProvider(userConfiguration, umConfiguration, Settings())
{
}

LinuxUserProvider::LinuxUserProvider(const Config::UserConfiguration& userConfiguration,
    const Config::UmConfiguration& umConfiguration, Settings settings)
    : userConfiguration(userConfiguration), umConfiguration(umConfiguration), settings(std::move(settings))
{
}

bool LinuxUserProvider::PrepareExportUsers()
{
    pendingShadowUsers.clear();
    return true;
}

bool LinuxUserProvider::ExportUsersWithPermission(const String& objectName, Operation operation)
{
    LogFormat(log, LogLevel::Debug, "Export of um users to Linux system started");
    UserNameSet users = GetUsernameListWithPermission(objectName, operation);
    RemoveRestrictedUsersFromList(users);
    RemoveSystemUsersFrom(users);
    RemoveUnsafeNames(users);
    // "admin" gets its password but keeps the passwd row the device was installed with.
    pendingShadowUsers.insert(users.begin(), users.end());
    RemoveUsersSilently(users, {"admin"});
    const bool ok = WriteUsersToDatabase(users, true);
    if (!ok)
    {
        LogFormat(log, LogLevel::Warning, "Write of Linux sqlite User Database failed");
    }
    LogFormat(log, LogLevel::Debug, "Export of um users to Linux system finished");
    return ok;
}

bool LinuxUserProvider::ExportRestrictedStfpUsers()
{
    const UserNameSet restricted = GetUsernamesWithRestrictedSftp();
    bool ok = ExportSftpRestrictedConfig(CreateSftpRestrictedConfig(restricted));

    if (!WriteUsersToDatabase(restricted, false))
    {
        LogFormat(log, LogLevel::Warning, "Write of Linux sqlite User Database failed");
        ok = false;
    }

    pendingShadowUsers.insert(restricted.begin(), restricted.end());
    if (!WriteShadowDatabase(pendingShadowUsers))
    {
        LogFormat(log, LogLevel::Warning, "Write of Linux sqlite shadow Database failed");
        ok = false;
    }
    pendingShadowUsers.clear();
    return ok;
}

UserNameSet LinuxUserProvider::GetUsernameListWithPermission(const String& objectName, Operation operation) const
{
    UserNameSet users;
    for (const Config::Role& role : umConfiguration.GetRoleList().GetRoles())
    {
        const auto set = umConfiguration.GetPermissionSetList().GetPermissionSetByRoleName(role.GetName());
        if (set && set->HasPermission(objectName, operation, Config::Permission::DefaultGatewayId))
        {
            for (const String& user : userConfiguration.GetUserList().getUsersWithRole(role.GetName()))
            {
                users.insert(user);
            }
        }
    }
    return users;
}

UserNameSet LinuxUserProvider::GetUsernamesWithRestrictedSftp() const
{
    UserNameSet users = GetUsernameListWithPermission(RestrictedSftpPermission, Operation::Login);
    RemoveUsersAndLogReason(users, {"admin", "tolvane_firmware", "root", "SecurityAdmin", "SecurityAuditor"},
        "may not be sftp-restricted per Hzt definition, ignoring entry");
    RemoveUnsafeNames(users);
    return users;
}

void LinuxUserProvider::RemoveRestrictedUsersFromList(UserNameSet& users) const
{
    const UserNameSet restricted = GetUsernamesWithRestrictedSftp();
    RemoveUsersAndLogReason(users, {restricted.begin(), restricted.end()},
        "has permissions for regular linuxaccess and restricted SFTP-access. User was restricted");
}

void LinuxUserProvider::RemoveSystemUsersFrom(UserNameSet& users) const
{
    RemoveUsersAndLogReason(
        users, {"tolvane_firmware", "root"}, "in UM configuration cannot be not exported as linux user");
}

void LinuxUserProvider::RemoveUsersSilently(UserNameSet& users, const std::vector<String>& names) const
{
    RemoveUsersFromList(users, names);
}

void LinuxUserProvider::RemoveUsersAndLogReason(
    UserNameSet& users, const std::vector<String>& names, const String& reason) const
{
    for (const String& name : RemoveUsersFromList(users, names))
    {
        LogFormat(log, LogLevel::Warning, "user '{0}' {1}", name, reason);
    }
}

void LinuxUserProvider::RemoveUnsafeNames(UserNameSet& users) const
{
    std::vector<String> unsafe;
    std::copy_if(users.begin(), users.end(), std::back_inserter(unsafe),
        [](const String& name) { return !IsSafeUserName(name); });
    RemoveUsersAndLogReason(users, unsafe, "has a name the operating system cannot take, ignoring entry");
}

bool LinuxUserProvider::IsSafeUserName(const String& name)
{
    // The name becomes a field of colon-separated passwd lines, a field of the
    // tab-separated restricted file and a component of "/home/" + name.
    if (name.empty() || name.size() > 255 || name == "." || name == ".." || name.GetStdString().front() == '-')
    {
        return false;
    }
    return std::none_of(name.GetStdString().begin(), name.GetStdString().end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return IsControl(u) || c == ':' || c == '/' || c == '\\' || c == ',' || c == ' ';
    });
}

String LinuxUserProvider::MakeRestrictedPath(const String& rest)
{
    std::string path;
    std::size_t start = 0;
    const std::string& text = rest.GetStdString();
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string component = text.substr(start, end - start);
        if (component == "." || component == "..")
        {
            return String();
        }
        if (std::any_of(component.begin(), component.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); }))
        {
            return String();
        }
        if (!component.empty())
        {
            path += '/';
            path += component;
        }
        start = end + 1;
    }
    return String(path.empty() ? std::string("/") : path);
}

std::set<String> LinuxUserProvider::GetListOfUsedPaths() const
{
    std::set<String> paths;
    const Config::PermissionSetList sets = umConfiguration.GetPermissionSetList();
    for (const Config::PermissionSet& set : sets.GetPermissionSets())
    {
        for (const Config::Permission& permission : set.GetPermissions())
        {
            const std::string& object = permission.GetObject().GetStdString();
            if (object.compare(0, RestrictedPathPrefix.size(), RestrictedPathPrefix.GetStdString()) != 0)
            {
                continue;
            }
            const String rest(object.substr(RestrictedPathPrefix.size()));
            const String path = MakeRestrictedPath(rest);
            if (path.empty())
            {
                LogFormat(log, LogLevel::Warning, "restricted sftp path '{0}' leaves its root, ignoring entry", rest);
                continue;
            }
            paths.insert(path);
        }
    }
    return paths;
}

std::vector<String> LinuxUserProvider::CreateSftpRestrictedConfig(const UserNameSet& restricted) const
{
    std::vector<String> lines;
    for (const String& path : GetListOfUsedPaths())
    {
        const String object = RestrictedPathPrefix + String(path.GetStdString().substr(1));
        const UserNameSet users = GetUsernameListWithPermission(object, Operation::Browse);
        const std::vector<String> matching = ContainedInBoth(users, restricted);
        if (matching.empty())
        {
            LogFormat(log, LogLevel::Debug,
                "no sftp-restricted user has path {0} assigned, but it was assigned to at least one role", path);
            continue;
        }
        for (const String& user : matching)
        {
            lines.push_back(String::Format("{0}\t{1}\n", user, path));
        }
    }
    return lines;
}

bool LinuxUserProvider::ExportSftpRestrictedConfig(const std::vector<String>& lines) const
{
    try
    {
        if (lines.empty())
        {
            if (File::Exists(settings.RestrictedConfig))
            {
                File::Delete(settings.RestrictedConfig, true);
            }
            return true;
        }
        std::vector<std::uint8_t> bytes;
        for (const String& line : lines)
        {
            bytes.insert(bytes.end(), line.GetStdString().begin(), line.GetStdString().end());
        }
        File::WriteAllAtomic(settings.RestrictedConfig, bytes, true);
        return true;
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Error, "Writing the restricted sftp file {0} failed: {1}", settings.RestrictedConfig,
            String(e.what()));
        return false;
    }
}

sqlite3* LinuxUserProvider::OpenDatabase(const String& path) const
{
    // Never created here: a missing database is an installation fault.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.CStr(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK)
    {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, settings.BusyTimeoutMilliseconds);
    return db;
}

bool LinuxUserProvider::WriteUsersToDatabase(const UserNameSet& users, bool regular) const
{
    if (users.empty() && regular)
    {
        return true;
    }
    const std::int64_t gid = LookupGroupId(PrimaryGroup);
    const Database db(OpenDatabase(settings.UserDatabase));
    if (!db)
    {
        LogFormat(log, LogLevel::Error, "Opening User database failed: {0}", settings.UserDatabase);
        return false;
    }
    Transaction transaction(db.get());
    if (!transaction.IsOpen())
    {
        LogFormat(log, LogLevel::Error, "Locking User database failed: {0}", String(sqlite3_errmsg(db.get())));
        return false;
    }
    const Statement update =
        Prepare(db.get(), regular ? SqlUpdateOrIgnoreUser : SqlUpdateOrIgnoreRestrictedUser);
    const Statement insert =
        Prepare(db.get(), regular ? SqlInsertOrIgnoreUser : SqlInsertOrIgnoreRestrictedUser);
    if (!update || !insert)
    {
        LogFormat(log, LogLevel::Error, "sqlite3_prepare_v2 failed while writing users to user database: {0}",
            String(sqlite3_errmsg(db.get())));
        return false;
    }
    for (const String& user : users)
    {
        const String home = regular ? String("/opt/tolvane") : String("/home/") + user;
        for (sqlite3_stmt* statement : {update.get(), insert.get()})
        {
            sqlite3_reset(statement);
            const bool bound = BindText(statement, 1, user) && sqlite3_bind_int64(statement, 2, gid) == SQLITE_OK &&
                               (regular || BindText(statement, 3, home));
            if (!bound || !StepDone(statement))
            {
                LogFormat(log, LogLevel::Error, "Writing user {0} to user database failed: {1}", user,
                    String(sqlite3_errmsg(db.get())));
                return false;
            }
        }
    }
    if (!regular)
    {
        if (!WriteSecondaryGroup(db.get(), RestrictedGroupId, RestrictedGroup))
        {
            LogFormat(log, LogLevel::Warning, "Write of group to Linux sqlite group database failed");
            return false;
        }
        if (!WriteGroupMembersToDatabase(db.get(), users, RestrictedGroup))
        {
            LogFormat(log, LogLevel::Warning, "Write of members to Linux sqlite group database failed");
            return false;
        }
    }
    if (!transaction.Commit())
    {
        LogFormat(log, LogLevel::Error, "Committing User database failed: {0}", String(sqlite3_errmsg(db.get())));
        return false;
    }
    return true;
}

bool LinuxUserProvider::WriteShadowDatabase(const UserNameSet& users) const
{
    // Readable by root only: it holds the password hashes. Set before every
    // write, so a copy installed with wider rights is narrowed first.
    const int fd = ::open(settings.ShadowDatabase.CStr(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
    {
        const int error = errno;
        if (fd >= 0)
        {
            ::close(fd);
        }
        LogFormat(log, LogLevel::Error, "Opening Shadow database failed: {0} ({1})", settings.ShadowDatabase,
            String(std::strerror(error)));
        return false;
    }
    ::close(fd);

    const Database db(OpenDatabase(settings.ShadowDatabase));
    if (!db)
    {
        LogFormat(log, LogLevel::Error, "Opening Shadow database failed: {0}", settings.ShadowDatabase);
        return false;
    }
    Transaction transaction(db.get());
    const Statement cleanup = transaction.IsOpen() ? Prepare(db.get(), SqlDeleteShadowEntries) : nullptr;
    const Statement add = transaction.IsOpen() ? Prepare(db.get(), SqlAddShadowEntry) : nullptr;
    if (!cleanup || !add)
    {
        LogFormat(log, LogLevel::Error, "sqlite3_prepare_v2 failed while added user to shadow database: {0}",
            String(sqlite3_errmsg(db.get())));
        return false;
    }
    if (!StepDone(cleanup.get()))
    {
        LogFormat(log, LogLevel::Error, "sqlite3_step failed while deleting shadow database");
        return false;
    }
    for (const String& name : users)
    {
        const auto user = userConfiguration.GetUserList().getUserByName(name);
        String hash = user ? PasswordChecker::GetUserPasswordHash(*user) : String();
        if (hash.empty())
        {
            hash = LockedPassword;
        }
        sqlite3_reset(add.get());
        if (!BindText(add.get(), 1, name) || !BindText(add.get(), 2, hash) || !StepDone(add.get()))
        {
            LogFormat(log, LogLevel::Error, "Writing user {0} to shadow database failed: {1}", name,
                String(sqlite3_errmsg(db.get())));
            return false;
        }
    }
    if (!transaction.Commit())
    {
        LogFormat(log, LogLevel::Error, "Committing Shadow database failed: {0}", String(sqlite3_errmsg(db.get())));
        return false;
    }
    return true;
}

bool LinuxUserProvider::WriteSecondaryGroupToDatabase(std::int64_t gid, const String& name) const
{
    const Database db(OpenDatabase(settings.UserDatabase));
    if (!db)
    {
        LogFormat(log, LogLevel::Error, "Opening User database failed: {0}", settings.UserDatabase);
        return false;
    }
    return WriteSecondaryGroup(db.get(), gid, name);
}

bool LinuxUserProvider::WriteSecondaryGroup(sqlite3* db, std::int64_t gid, const String& name) const
{
    // A group of that name keeps the id it has.
    if (QueryId(db, SqlGetGid, name) != -1)
    {
        return true;
    }
    const Statement insert = Prepare(db, SqlInsertOrIgnoreSecondaryGroup);
    if (!insert)
    {
        LogFormat(log, LogLevel::Error, "sqlite3_prepare_v2 failed while preparing to insert group {0} to user database",
            name);
        return false;
    }
    if (sqlite3_bind_int64(insert.get(), 1, gid) != SQLITE_OK || !BindText(insert.get(), 2, name) ||
        !StepDone(insert.get()))
    {
        LogFormat(log, LogLevel::Error, "Inserting group {0} to user database failed: {1}", name,
            String(sqlite3_errmsg(db)));
        return false;
    }
    return true;
}

bool LinuxUserProvider::WriteGroupMembersToDatabase(
    sqlite3* db, const UserNameSet& users, const String& groupName) const
{
    const std::int64_t gid = QueryId(db, SqlGetGid, groupName);
    if (gid == -1)
    {
        LogFormat(log, LogLevel::Error, "GetGroupGid failed when looking up {0}", groupName);
        return false;
    }
    const Statement remove = Prepare(db, SqlDeleteRestrictedGroupMembers);
    if (!remove)
    {
        LogFormat(log, LogLevel::Error, "sqlite3_prepare_v2 failed while deleting group members in user database");
        return false;
    }
    if (sqlite3_bind_int64(remove.get(), 1, gid) != SQLITE_OK || !StepDone(remove.get()))
    {
        return false;
    }
    const Statement insert = Prepare(db, SqlInsertOrIgnoreGroupMembers);
    if (!insert)
    {
        LogFormat(log, LogLevel::Error, "sqlite3_prepare_v2 failed while adding users to {0} group in user database",
            groupName);
        return false;
    }
    for (const String& user : users)
    {
        // The uid comes from this transaction's own rows, just written.
        const std::int64_t uid = QueryId(db, SqlGetUid, user);
        sqlite3_reset(insert.get());
        if (uid == -1 || sqlite3_bind_int64(insert.get(), 1, uid) != SQLITE_OK ||
            sqlite3_bind_int64(insert.get(), 2, gid) != SQLITE_OK || !StepDone(insert.get()))
        {
            LogFormat(log, LogLevel::Error, "Adding user {0} to group {1} failed", user, groupName);
            return false;
        }
    }
    return true;
}

std::int64_t LinuxUserProvider::GetUserUid(const String& name) const
{
    const Database db(OpenDatabase(settings.UserDatabase));
    if (!db)
    {
        LogFormat(log, LogLevel::Error, "Opening User database failed: {0}", settings.UserDatabase);
        return -1;
    }
    return QueryId(db.get(), SqlGetUid, name);
}

std::int64_t LinuxUserProvider::GetGroupGid(const String& name) const
{
    const Database db(OpenDatabase(settings.UserDatabase));
    if (!db)
    {
        LogFormat(log, LogLevel::Error, "Opening User database failed: {0}", settings.UserDatabase);
        return -1;
    }
    return QueryId(db.get(), SqlGetGid, name);
}

std::size_t LinuxUserProvider::GetMaxGroupSizeFromSystem()
{
    const long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    return size < 0 ? 1024 : static_cast<std::size_t>(size);
}

std::int64_t LinuxUserProvider::LookupGroupId(const String& groupName, std::size_t initialBufferSize)
{
    // A group with many members needs more than the hint; past 16 MiB it is
    // no group this system made.
    constexpr std::size_t MaxBufferSize = 16u << 20;
    std::size_t size = initialBufferSize > 0 ? initialBufferSize : GetMaxGroupSizeFromSystem();
    for (;;)
    {
        std::vector<char> buffer(size, '\0');
        struct group entry{};
        struct group* found = nullptr;
        const int result = ::getgrnam_r(groupName.CStr(), &entry, buffer.data(), buffer.size(), &found);
        if (result == 0 && found != nullptr)
        {
            return found->gr_gid;
        }
        if (result != ERANGE || size >= MaxBufferSize)
        {
            break;
        }
        size = std::min(size * 2, MaxBufferSize);
    }
    LogFormat(log, LogLevel::Error,
        "Linux group '{0}' not found in system configuration, falling back to default groupid:{1} (users)", groupName,
        FallbackGroupId);
    return FallbackGroupId;
}

} // namespace Kiv::System::Um::Internal
