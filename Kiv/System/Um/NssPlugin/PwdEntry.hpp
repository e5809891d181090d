#pragma once

#include "Kiv/System/Um/NssPlugin/SqliteHandles.hpp"

#include <nss.h>
#include <pwd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kiv::System::Um::NssPlugin
{

// One passwd record with the connection that read it and, while an
// enumeration is open, its statement.
class PwdEntry
{
public:
    explicit PwdEntry(const char* databasePath);

    // False when the database could not be opened.
    bool IsOpen() const noexcept { return connection != nullptr; }

    bool SetPwEnt();
    bool NextPwEnt();
    void EndPwEnt();
    bool QueryByName(const char* name);
    bool QueryByUid(uid_t uid);
    bool FillFromSqLite(sqlite3_stmt* statement);
    // TRYAGAIN with ERANGE when the strings do not fit; the result untouched.
    nss_status fillStructPassword(passwd* result, char* buffer, std::size_t length, int* errnop) const;

private:
    std::string name;
    std::string password;
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    std::string homeDirectory;
    std::string gecos;
    std::string shell;
    Connection connection;
    Statement enumeration;
};

} // namespace Kiv::System::Um::NssPlugin
