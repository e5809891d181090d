#include "Kiv/System/Security/Internal/SecurityInformationContext.hpp"

#include "Kiv/Exception.hpp"

namespace Kiv::System::Security::Internal
{

thread_local SecurityInformationContext* SecurityInformationContext::pCurrent = nullptr;

SecurityInformationContext::SecurityInformationContext(const SecurityToken& token) : token(token), previous(pCurrent)
{
    pCurrent = this;
}

SecurityInformationContext::~SecurityInformationContext()
{
    pCurrent = this->previous;
}

bool SecurityInformationContext::HasCurrent() noexcept
{
    return pCurrent != nullptr;
}

SecurityInformationContext& SecurityInformationContext::GetCurrent()
{
    if (pCurrent == nullptr)
    {
        throw Kiv::Exception(String(
            "Cannot provide current security information context: security information context was not setup"));
    }
    return *pCurrent;
}

} // namespace Kiv::System::Security::Internal
