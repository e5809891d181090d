#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Kiv::System::Um::NssPlugin
{

struct StatementDeleter
{
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct ConnectionDeleter
{
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionDeleter>;

// Read-only, never created; null when the file cannot be opened.
Connection OpenReadOnly(const char* path);
Statement Prepare(sqlite3* db, const char* sql);
// The text of a column; empty for NULL, which makes the row unusable.
std::optional<std::string> ColumnText(sqlite3_stmt* statement, int column);
// A user or group id; empty outside what uid_t and gid_t can hold (-1 is
// the "no id" of the C library).
std::optional<std::uint32_t> ColumnId(sqlite3_stmt* statement, int column);

} // namespace Kiv::System::Um::NssPlugin
