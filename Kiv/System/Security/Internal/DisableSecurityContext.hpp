#pragma once

namespace Kiv::System::Security
{
class SecurityContext;
}

namespace Kiv::System::Security::Internal
{

// A scope in which no security context is current, so that the system's own
// calls made while serving a caller are not checked against the caller's
// rights. Information and channel contexts stay current inside the scope.
class DisableSecurityContext
{
public:
    DisableSecurityContext() noexcept;
    ~DisableSecurityContext();

    DisableSecurityContext(const DisableSecurityContext&) = delete;
    DisableSecurityContext& operator=(const DisableSecurityContext&) = delete;

private:
    SecurityContext* saved;
};

} // namespace Kiv::System::Security::Internal
