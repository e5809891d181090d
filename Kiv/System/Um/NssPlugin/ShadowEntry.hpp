#pragma once

#include "Kiv/System/Um/NssPlugin/SqliteHandles.hpp"

#include <nss.h>
#include <shadow.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kiv::System::Um::NssPlugin
{

// One shadow record with the connection that read it and, while an
// enumeration is open, its statement.
class ShadowEntry
{
public:
    explicit ShadowEntry(const char* databasePath);

    // False when the database could not be opened.
    bool IsOpen() const noexcept { return connection != nullptr; }

    bool SetSEnt();
    bool NextSEnt();
    void EndSEnt();
    bool QueryByName(const char* userName);
    bool FillFromSqLite(sqlite3_stmt* statement);
    // TRYAGAIN with ERANGE when the strings do not fit; the result untouched.
    nss_status fillStructSpwd(spwd* result, char* buffer, std::size_t length, int* errnop) const;

private:
    std::string name;
    std::string password;
    std::int32_t lastChange = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t warning = 0;
    std::int32_t inactivity = 0;
    std::int32_t expiry = 0;
    Connection connection;
    Statement enumeration;
};

} // namespace Kiv::System::Um::NssPlugin
