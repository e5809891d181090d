#include "Kiv/System/Security/SecurityContext.hpp"

#include "Kiv/Exception.hpp"

namespace Kiv::System::Security
{

thread_local SecurityContext* SecurityContext::pCurrent = nullptr;

SecurityContext::SecurityContext(const SecurityToken& token) : SecurityContext(true, token)
{
}

SecurityContext::SecurityContext(bool required, const SecurityToken& token) : token(token), previous(pCurrent)
{
    pCurrent = required ? this : nullptr;
}

SecurityContext::~SecurityContext()
{
    pCurrent = this->previous;
}

bool SecurityContext::HasCurrent() noexcept
{
    return pCurrent != nullptr;
}

SecurityContext& SecurityContext::GetCurrent()
{
    if (pCurrent == nullptr)
    {
        throw Kiv::Exception(String("Cannot provide current security context: secure context was not setup"));
    }
    return *pCurrent;
}

} // namespace Kiv::System::Security
