#include "Kiv/System/Um/NssPlugin/ShadowEntry.hpp"

#include "Kiv/System/Um/NssPlugin/NssPlugin.hpp"
#include "Kiv/System/Um/NssPlugin/NssUtils.hpp"

#include <cerrno>

namespace Kiv::System::Um::NssPlugin
{

ShadowEntry::ShadowEntry(const char* databasePath) : connection(OpenReadOnly(databasePath)) {}

bool ShadowEntry::SetSEnt()
{
    enumeration = Prepare(connection.get(), SQLITE_GETS_QUERY);
    return enumeration != nullptr;
}

bool ShadowEntry::NextSEnt()
{
    if (!enumeration || sqlite3_step(enumeration.get()) != SQLITE_ROW)
    {
        return false;
    }
    return FillFromSqLite(enumeration.get());
}

void ShadowEntry::EndSEnt()
{
    enumeration.reset();
}

bool ShadowEntry::QueryByName(const char* userName)
{
    const Statement statement = Prepare(connection.get(), SQLITE_GESNAM_QUERY);
    if (!statement || sqlite3_bind_text(statement.get(), 1, userName, -1, SQLITE_TRANSIENT) != SQLITE_OK)
    {
        return false;
    }
    return sqlite3_step(statement.get()) == SQLITE_ROW && FillFromSqLite(statement.get());
}

bool ShadowEntry::FillFromSqLite(sqlite3_stmt* statement)
{
    auto rowName = ColumnText(statement, 0);
    auto rowPassword = ColumnText(statement, 1);
    if (!rowName || !rowPassword)
    {
        return false;
    }
    name = std::move(*rowName);
    password = std::move(*rowPassword);
    lastChange = sqlite3_column_int(statement, 2);
    minimum = sqlite3_column_int(statement, 3);
    maximum = sqlite3_column_int(statement, 4);
    warning = sqlite3_column_int(statement, 5);
    expiry = sqlite3_column_int(statement, 6);
    inactivity = sqlite3_column_int(statement, 7);
    return true;
}

nss_status ShadowEntry::fillStructSpwd(spwd* result, char* buffer, std::size_t length, int* errnop) const
{
    if (length < name.size() + password.size() + 2)
    {
        *errnop = ERANGE;
        return NSS_STATUS_TRYAGAIN;
    }
    char* cursor = buffer;
    result->sp_lstchg = lastChange;
    result->sp_min = minimum;
    result->sp_max = maximum;
    result->sp_warn = warning;
    result->sp_inact = inactivity;
    result->sp_expire = expiry;
    NssUtils::setNssString(result->sp_namp, cursor, name);
    NssUtils::setNssString(result->sp_pwdp, cursor, password);
    return NSS_STATUS_SUCCESS;
}

} // namespace Kiv::System::Um::NssPlugin
