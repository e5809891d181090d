#include "Kiv/System/Commons/NotSupportedException.hpp"

namespace Kiv::System::Commons
{

NotSupportedException::NotSupportedException(const String& operation, const Kiv::Exception& inner)
    : CommonException(ExceptionTypeId::NotSupported, String::Format(defaultMessage, operation), inner, 0)
{
}

std::shared_ptr<Kiv::Exception> NotSupportedException::Clone() const
{
    return std::make_shared<NotSupportedException>(*this);
}

} // namespace Kiv::System::Commons
