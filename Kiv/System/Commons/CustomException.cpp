#include "Kiv/System/Commons/CustomException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> CustomException::Clone() const
{
    return std::make_shared<CustomException>(*this);
}

} // namespace Kiv::System::Commons
