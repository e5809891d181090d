#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestServiceImpl.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

#include <unistd.h>

#include <stdexcept>
#include <string>

namespace Kiv::System::Rsc::Tests::RscTestProcess
{

Services::RscString<64> RscTestServiceImpl::WhoAmI()
{
    return Name;
}

std::int32_t RscTestServiceImpl::Add(std::int32_t left, std::int32_t right)
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(left) + right);
}

Services::RscString<512> RscTestServiceImpl::Echo(const Services::RscString<512>& text, std::uint32_t& length)
{
    length = static_cast<std::uint32_t>(text.GetLength());
    return String::Format("echo: {}", text.CStr());
}

std::int32_t RscTestServiceImpl::GetProcessId()
{
    return static_cast<std::int32_t>(::getpid());
}

Security::SecurityToken RscTestServiceImpl::GetCallerToken()
{
    return Security::SecurityContext::HasCurrent() ? Security::SecurityContext::GetCurrent().token : 0;
}

void RscTestServiceImpl::ThrowInvalidOperation(const Services::RscString<512>& message)
{
    // A text from the caller is an argument, never a format.
    throw Commons::InvalidOperationException("{}", message.CStr());
}

void RscTestServiceImpl::ThrowNotAuthorized(const Services::RscString<512>& operation)
{
    throw Commons::NotAuthorizedException(Commons::NotAuthorizedException::defaultMessage, operation.CStr());
}

void RscTestServiceImpl::ThrowStandard(const Services::RscString<512>& message)
{
    throw std::runtime_error(message.CStr());
}

} // namespace Kiv::System::Rsc::Tests::RscTestProcess
