#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Um.Commons/Operation.hpp"
#include "Kiv/System/Um.Commons/SessionInfo.hpp"

namespace Kiv::System::Um::Commons
{

// A second opinion on permissions: asked after the session's own permission
// sets grant an operation; false refuses it.
class IAuthorizationProvider
{
public:
    virtual ~IAuthorizationProvider() = default;

    virtual bool HasPermission(const String& objectName, Operation operation, SessionInfo& sessionInfo) = 0;
};

} // namespace Kiv::System::Um::Commons
