#include "Kiv/Plc/Commons/Internal/Esm/Realtime/MasterIoTimeModelCalculation.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

bool operator==(const MasterIoTimeModelCalculation& left, const MasterIoTimeModelCalculation& right)
{
    return static_cast<const TimeModelCalculationBase&>(left) == static_cast<const TimeModelCalculationBase&>(right) &&
           Duration(left.MasterIoInterval) == Duration(right.MasterIoInterval);
}

std::ostream& operator<<(std::ostream& os, const MasterIoTimeModelCalculation& calculation)
{
    return os << "MasterIoTimeModelCalculation(" << static_cast<const TimeModelCalculationBase&>(calculation)
              << " MasterIoInterval=" << Duration(calculation.MasterIoInterval).count() << ")";
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
