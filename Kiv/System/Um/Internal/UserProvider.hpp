#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Um.Commons/Operation.hpp"

namespace Kiv::System::Um::Internal
{

// Copies the users allowed onto the operating system into the databases it
// reads. One export is Export(); the steps stay callable one by one.
class UserProvider
{
public:
    // The secure-shell object whose Login permission makes a Linux user.
    static constexpr const char* SshPermission = "kiv.device/protocol.ssh:22";

    virtual ~UserProvider() = default;

    // Each returns false when a part of it failed (already logged).
    virtual bool ExportUsersWithPermission(const String& objectName, Um::Commons::Operation operation) = 0;
    virtual bool ExportRestrictedStfpUsers() = 0;
    virtual bool PrepareExportUsers() = 0;

    // PrepareExportUsers, the Login holders of the secure-shell object, the
    // SFTP-restricted users: all steps run, the result tells whether all
    // succeeded.
    bool Export()
    {
        bool ok = PrepareExportUsers();
        ok = ExportUsersWithPermission(SshPermission, Um::Commons::Operation::Login) && ok;
        ok = ExportRestrictedStfpUsers() && ok;
        return ok;
    }
};

} // namespace Kiv::System::Um::Internal
