#include "Kiv/Plc/Commons/Internal/Esm/Realtime/EsmTimeModelCalculation.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

bool operator==(const EsmTimeModelCalculation& left, const EsmTimeModelCalculation& right)
{
    return static_cast<const TimeModelCalculationBase&>(left) == static_cast<const TimeModelCalculationBase&>(right) &&
           Duration(left.SyncPointInterval) == Duration(right.SyncPointInterval) &&
           Duration(left.WatchdogInterval) == Duration(right.WatchdogInterval) &&
           Duration(left.IoInterval) == Duration(right.IoInterval);
}

std::ostream& operator<<(std::ostream& os, const EsmTimeModelCalculation& calculation)
{
    return os << "EsmTimeModelCalculation(" << static_cast<const TimeModelCalculationBase&>(calculation)
              << " SyncPointInterval=" << Duration(calculation.SyncPointInterval).count()
              << " WatchdogInterval=" << Duration(calculation.WatchdogInterval).count()
              << " IoInterval=" << Duration(calculation.IoInterval).count() << ")";
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
