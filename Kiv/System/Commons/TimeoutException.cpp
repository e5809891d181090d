#include "Kiv/System/Commons/TimeoutException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> TimeoutException::Clone() const
{
    return std::make_shared<TimeoutException>(*this);
}

} // namespace Kiv::System::Commons
