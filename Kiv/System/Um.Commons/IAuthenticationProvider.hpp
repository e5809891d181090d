#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Um.Commons/SessionInfo.hpp"
#include "Kiv/System/Um.Commons/UmAuthenticationResult.hpp"

namespace Kiv::System::Um::Commons
{

// A source of password logins that session management asks in turn. Called
// from remote-call threads; session management never holds its session or
// configuration locks while it calls a provider.
class IAuthenticationProvider
{
public:
    virtual ~IAuthenticationProvider() = default;

    // On success the provider sets the session's role names.
    virtual UmAuthenticationResult AuthenticateUser(
        const String& userName, const String& password, SessionInfo& sessionInfo) = 0;
    virtual void OnSessionClose(SessionInfo& sessionInfo) = 0;
};

} // namespace Kiv::System::Um::Commons
