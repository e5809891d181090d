#include "Kiv/System/Um/NssPlugin/GrpEntry.hpp"

#include "Kiv/System/Um/NssPlugin/NssPlugin.hpp"
#include "Kiv/System/Um/NssPlugin/NssUtils.hpp"

#include <cerrno>

namespace Kiv::System::Um::NssPlugin
{

GrpEntry::GrpEntry(const char* databasePath) : connection(OpenReadOnly(databasePath)) {}

bool GrpEntry::SetGrEnt()
{
    enumeration = Prepare(connection.get(), SQLITE_GETGR_QUERY);
    return enumeration != nullptr;
}

bool GrpEntry::NextGrEnt()
{
    if (!enumeration || sqlite3_step(enumeration.get()) != SQLITE_ROW)
    {
        return false;
    }
    return FillFromSqLite(enumeration.get());
}

void GrpEntry::EndGrEnt()
{
    enumeration.reset();
}

bool GrpEntry::QueryByName(const char* groupName)
{
    const Statement statement = Prepare(connection.get(), SQLITE_GETGRNAM_QUERY);
    if (!statement || sqlite3_bind_text(statement.get(), 1, groupName, -1, SQLITE_TRANSIENT) != SQLITE_OK)
    {
        return false;
    }
    return sqlite3_step(statement.get()) == SQLITE_ROW && FillFromSqLite(statement.get());
}

bool GrpEntry::QueryByGid(gid_t id)
{
    const Statement statement = Prepare(connection.get(), SQLITE_GETGRID_QUERY);
    if (!statement || sqlite3_bind_int64(statement.get(), 1, id) != SQLITE_OK)
    {
        return false;
    }
    return sqlite3_step(statement.get()) == SQLITE_ROW && FillFromSqLite(statement.get());
}

bool GrpEntry::FillFromSqLite(sqlite3_stmt* statement)
{
    members.clear();
    const auto rowGid = ColumnId(statement, 0);
    auto rowName = ColumnText(statement, 1);
    auto rowPassword = ColumnText(statement, 2);
    if (!rowGid || !rowName || !rowPassword)
    {
        return false;
    }
    gid = *rowGid;
    name = std::move(*rowName);
    password = std::move(*rowPassword);

    const Statement memberQuery = Prepare(connection.get(), SQLITE_GETMEMBERS);
    if (!memberQuery || sqlite3_bind_int64(memberQuery.get(), 1, gid) != SQLITE_OK)
    {
        return false;
    }
    while (sqlite3_step(memberQuery.get()) == SQLITE_ROW)
    {
        // A member without a name is no member anyone can log in as.
        if (auto member = ColumnText(memberQuery.get(), 0))
        {
            AddGroupMember(*member);
        }
    }
    return true;
}

void GrpEntry::AddGroupMember(const std::string& userName)
{
    members.push_back(userName);
}

nss_status GrpEntry::FillStructGroup(group* result, char* buffer, std::size_t length, int* errnop) const
{
    const std::size_t stringsBeforeArray = name.size() + 1 + password.size() + 1;
    std::size_t required = stringsBeforeArray;
    if (length >= required)
    {
        required += NssUtils::PointerPadding(buffer + stringsBeforeArray);
    }
    else
    {
        required += alignof(char*) - 1;
    }
    required += (members.size() + 1) * sizeof(char*);
    for (const std::string& member : members)
    {
        required += member.size() + 1;
    }
    if (length < required)
    {
        *errnop = ERANGE;
        return NSS_STATUS_TRYAGAIN;
    }
    char* cursor = buffer;
    result->gr_gid = gid;
    NssUtils::setNssString(result->gr_name, cursor, name);
    NssUtils::setNssString(result->gr_passwd, cursor, password);
    cursor += NssUtils::PointerPadding(cursor);
    auto** array = reinterpret_cast<char**>(cursor);
    cursor += (members.size() + 1) * sizeof(char*);
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        NssUtils::setNssString(array[i], cursor, members[i]);
    }
    array[members.size()] = nullptr;
    result->gr_mem = array;
    return NSS_STATUS_SUCCESS;
}

} // namespace Kiv::System::Um::NssPlugin
