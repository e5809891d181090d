#include "Kiv/System/Commons/XmlException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> XmlException::Clone() const
{
    return std::make_shared<XmlException>(*this);
}

} // namespace Kiv::System::Commons
