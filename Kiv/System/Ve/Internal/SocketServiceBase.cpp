#include "Kiv/System/Ve/Internal/SocketServiceBase.hpp"

#include "Kiv/System/Ve/Internal/Linux/SocketService.hpp"

namespace Kiv::System::Ve::Internal
{

void SocketServiceBase::Startup()
{
    Linux::SocketService::Startup();
}

} // namespace Kiv::System::Ve::Internal
