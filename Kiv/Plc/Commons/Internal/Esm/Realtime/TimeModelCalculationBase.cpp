#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeModelCalculationBase.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

bool operator==(const TimeModelCalculationBase& left, const TimeModelCalculationBase& right)
{
    return left.SeqNoVarsWrite == right.SeqNoVarsWrite && TimePoint(left.TpFirst) == TimePoint(right.TpFirst);
}

std::ostream& operator<<(std::ostream& os, const TimeModelCalculationBase& calculation)
{
    return os << "TimeModelCalculationBase(SeqNoVarsWrite=" << calculation.SeqNoVarsWrite
              << " TpFirst=" << TimePoint(calculation.TpFirst).time_since_epoch().count() << ")";
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
