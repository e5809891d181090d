#pragma once

#include "Kiv/System/Um/ISessionManagement.hpp"

namespace Kiv::System::Um::Internal
{

// What the parts the user manager owns ask of it.
class IUserManagerAccess
{
public:
    virtual ~IUserManagerAccess() = default;
    // Null while the configuration is not set up.
    virtual ISessionManagement* GetSessionManagementInterface() = 0;
};

} // namespace Kiv::System::Um::Internal
