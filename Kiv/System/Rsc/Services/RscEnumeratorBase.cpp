#include "Kiv/System/Rsc/Services/RscEnumeratorBase.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

namespace Kiv::System::Rsc::Services
{

using Kiv::System::Commons::Diagnostics::Logging::Loggable;
using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;

void RscEnumeratorBase::ReportNotEnded(const char* message) noexcept
{
    try
    {
        LogFormat(Loggable<RscEnumeratorBase>::GetLog(), LogLevel::Error, "{}", message);
    }
    catch (...)
    {
        // A process without log manager has nowhere to report to; a destructor must not throw.
    }
}

} // namespace Kiv::System::Rsc::Services
