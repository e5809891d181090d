#pragma once

#include "Kiv/System/Um/NssPlugin/SqliteHandles.hpp"

#include <grp.h>
#include <nss.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::System::Um::NssPlugin
{

// One group record with its members, the connection that read it and, while
// an enumeration is open, its statement.
class GrpEntry
{
public:
    explicit GrpEntry(const char* databasePath);

    // False when the database could not be opened.
    bool IsOpen() const noexcept { return connection != nullptr; }

    bool SetGrEnt();
    bool NextGrEnt();
    void EndGrEnt();
    bool QueryByName(const char* groupName);
    bool QueryByGid(gid_t gid);
    bool FillFromSqLite(sqlite3_stmt* statement);
    void AddGroupMember(const std::string& userName);
    // The member pointer array sits pointer-aligned behind the password; its
    // padding counts in the required length. TRYAGAIN with ERANGE when the
    // record does not fit; the result untouched.
    nss_status FillStructGroup(group* result, char* buffer, std::size_t length, int* errnop) const;

private:
    std::string name;
    std::string password;
    std::vector<std::string> members;
    std::uint32_t gid = 0;
    Connection connection;
    Statement enumeration;
};

} // namespace Kiv::System::Um::NssPlugin
