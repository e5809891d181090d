#include "Kiv/System/Um/NssPlugin/PwdEntry.hpp"

#include "Kiv/System/Um/NssPlugin/NssPlugin.hpp"
#include "Kiv/System/Um/NssPlugin/NssUtils.hpp"

#include <cerrno>

namespace Kiv::System::Um::NssPlugin
{

PwdEntry::PwdEntry(const char* databasePath) : connection(OpenReadOnly(databasePath)) {}

bool PwdEntry::SetPwEnt()
{
    enumeration = Prepare(connection.get(), SQLITE_GETPW_QUERY);
    return enumeration != nullptr;
}

bool PwdEntry::NextPwEnt()
{
    if (!enumeration || sqlite3_step(enumeration.get()) != SQLITE_ROW)
    {
        return false;
    }
    return FillFromSqLite(enumeration.get());
}

void PwdEntry::EndPwEnt()
{
    enumeration.reset();
}

bool PwdEntry::QueryByName(const char* userName)
{
    const Statement statement = Prepare(connection.get(), SQLITE_GEPWNAM_QUERY);
    if (!statement || sqlite3_bind_text(statement.get(), 1, userName, -1, SQLITE_TRANSIENT) != SQLITE_OK)
    {
        return false;
    }
    return sqlite3_step(statement.get()) == SQLITE_ROW && FillFromSqLite(statement.get());
}

bool PwdEntry::QueryByUid(uid_t id)
{
    const Statement statement = Prepare(connection.get(), SQLITE_GETPWUID_QUERY);
    if (!statement || sqlite3_bind_int64(statement.get(), 1, id) != SQLITE_OK)
    {
        return false;
    }
    return sqlite3_step(statement.get()) == SQLITE_ROW && FillFromSqLite(statement.get());
}

bool PwdEntry::FillFromSqLite(sqlite3_stmt* statement)
{
    auto rowName = ColumnText(statement, 0);
    auto rowPassword = ColumnText(statement, 1);
    const auto rowUid = ColumnId(statement, 2);
    const auto rowGid = ColumnId(statement, 3);
    auto rowGecos = ColumnText(statement, 4);
    auto rowHome = ColumnText(statement, 5);
    auto rowShell = ColumnText(statement, 6);
    if (!rowName || !rowPassword || !rowUid || !rowGid || !rowGecos || !rowHome || !rowShell)
    {
        return false;
    }
    name = std::move(*rowName);
    password = std::move(*rowPassword);
    uid = *rowUid;
    gid = *rowGid;
    gecos = std::move(*rowGecos);
    homeDirectory = std::move(*rowHome);
    shell = std::move(*rowShell);
    return true;
}

nss_status PwdEntry::fillStructPassword(passwd* result, char* buffer, std::size_t length, int* errnop) const
{
    const std::size_t required =
        name.size() + password.size() + homeDirectory.size() + gecos.size() + shell.size() + 5;
    if (length < required)
    {
        *errnop = ERANGE;
        return NSS_STATUS_TRYAGAIN;
    }
    char* cursor = buffer;
    NssUtils::setNssString(result->pw_name, cursor, name);
    NssUtils::setNssString(result->pw_passwd, cursor, password);
    NssUtils::setNssString(result->pw_dir, cursor, homeDirectory);
    NssUtils::setNssString(result->pw_gecos, cursor, gecos);
    NssUtils::setNssString(result->pw_shell, cursor, shell);
    result->pw_uid = uid;
    result->pw_gid = gid;
    return NSS_STATUS_SUCCESS;
}

} // namespace Kiv::System::Um::NssPlugin
