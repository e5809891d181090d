#include "Kiv/System/Ve/Internal/ProcessServiceBase.hpp"

#include "Kiv/System/Ve/Internal/Linux/ProcessService.hpp"

namespace Kiv::System::Ve::Internal
{

std::int32_t ProcessServiceBase::SetupCurrentProcess(std::int32_t core)
{
    return Linux::ProcessService::SetupCurrentProcess(core);
}

Kiv::BasicString<char> ProcessServiceBase::GetCurrentName(const Kiv::BasicString<char>& executableLink)
{
    return Linux::ProcessService::GetCurrentName(executableLink);
}

} // namespace Kiv::System::Ve::Internal
