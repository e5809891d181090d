#include "Kiv/System/Security/Internal/DisableSecurityContext.hpp"

#include "Kiv/System/Security/SecurityContext.hpp"

namespace Kiv::System::Security::Internal
{

DisableSecurityContext::DisableSecurityContext() noexcept : saved(SecurityContext::pCurrent)
{
    SecurityContext::pCurrent = nullptr;
}

DisableSecurityContext::~DisableSecurityContext()
{
    SecurityContext::pCurrent = this->saved;
}

} // namespace Kiv::System::Security::Internal
