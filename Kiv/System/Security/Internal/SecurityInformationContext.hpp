#pragma once

#include "Kiv/System/Security/SecurityToken.hpp"

namespace Kiv::System::Security::Internal
{

// The session token of the work being done, for information only (to name the
// user in security notifications): it does not switch authorisation on.
// Contexts nest like SecurityContext.
class SecurityInformationContext
{
public:
    explicit SecurityInformationContext(const SecurityToken& token);
    ~SecurityInformationContext();

    SecurityInformationContext(const SecurityInformationContext&) = delete;
    SecurityInformationContext& operator=(const SecurityInformationContext&) = delete;

    static bool HasCurrent() noexcept;
    // Throws Kiv::Exception when no information context is current.
    static SecurityInformationContext& GetCurrent();

    // A copy: later changes of the creator's token are not seen.
    SecurityToken token;

private:
    SecurityInformationContext* previous;
    static thread_local SecurityInformationContext* pCurrent;
};

} // namespace Kiv::System::Security::Internal
