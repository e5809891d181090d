#include "Kiv/System/Commons/Diagnostics/Logging/Log.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"

namespace Kiv::System::Commons::Diagnostics::Logging
{

std::shared_ptr<Internal::LogAdapter> Log::rootLogAdapterPtr;

} // namespace Kiv::System::Commons::Diagnostics::Logging
