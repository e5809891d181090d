#include "Kiv/System/Commons/XmlValidationException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> XmlValidationException::Clone() const
{
    return std::make_shared<XmlValidationException>(*this);
}

} // namespace Kiv::System::Commons
