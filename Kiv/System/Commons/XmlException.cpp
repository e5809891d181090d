#include "Kiv/System/Commons/XmlException.hpp"

namespace Kiv::System::Commons
{

XmlException::XmlException(const String& message, const Kiv::Exception& inner)
    : CommonException(ExceptionTypeId::Xml, message, inner, 0)
{
}

std::shared_ptr<Kiv::Exception> XmlException::Clone() const
{
    return std::make_shared<XmlException>(*this);
}

} // namespace Kiv::System::Commons
