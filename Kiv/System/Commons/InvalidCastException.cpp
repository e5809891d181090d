#include "Kiv/System/Commons/InvalidCastException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> InvalidCastException::Clone() const
{
    return std::make_shared<InvalidCastException>(*this);
}

} // namespace Kiv::System::Commons
