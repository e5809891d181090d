#include "Kiv/System/Commons/InvalidFormatException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> InvalidFormatException::Clone() const
{
    return std::make_shared<InvalidFormatException>(*this);
}

} // namespace Kiv::System::Commons
