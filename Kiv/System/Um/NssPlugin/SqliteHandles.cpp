#include "Kiv/System/Um/NssPlugin/SqliteHandles.hpp"

namespace Kiv::System::Um::NssPlugin
{

Connection OpenReadOnly(const char* path)
{
    sqlite3* db = nullptr;
    if (path == nullptr || sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return Connection(db);
}

Statement Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

std::optional<std::string> ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = sqlite3_column_text(statement, column);
    if (text == nullptr)
    {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::optional<std::uint32_t> ColumnId(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER)
    {
        return std::nullopt;
    }
    const sqlite3_int64 value = sqlite3_column_int64(statement, column);
    if (value < 0 || value >= sqlite3_int64{UINT32_MAX})
    {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace Kiv::System::Um::NssPlugin
