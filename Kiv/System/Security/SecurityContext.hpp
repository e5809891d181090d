#pragma once

#include "Kiv/System/Security/SecurityToken.hpp"

namespace Kiv::System::Security
{

namespace Internal
{
class DisableSecurityContext;
}

// The session token that calls on this thread are authorised against, current
// while the object lives on the thread's stack. Contexts nest: when one ends,
// the context that was current before it is current again, so a forwarded call
// wrapped in its own context does not leave the rest of the caller's work
// unchecked.
class SecurityContext
{
public:
    explicit SecurityContext(const SecurityToken& token);
    // With required false the thread has no current security context while this
    // object lives (the call being served needs no check).
    SecurityContext(bool required, const SecurityToken& token);
    ~SecurityContext();

    SecurityContext(const SecurityContext&) = delete;
    SecurityContext& operator=(const SecurityContext&) = delete;

    static bool HasCurrent() noexcept;
    // Throws Kiv::Exception when no security context is current.
    static SecurityContext& GetCurrent();

    // Owned by the creator, who keeps it alive for the context's life; a change
    // of the referenced token is seen by every later reader.
    const SecurityToken& token;

private:
    friend class Internal::DisableSecurityContext;

    SecurityContext* previous;
    static thread_local SecurityContext* pCurrent;
};

} // namespace Kiv::System::Security
