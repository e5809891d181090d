#include "Kiv/System/Commons/ErrorCodeException.hpp"

namespace Kiv::System::Commons
{

ErrorCodeException::ErrorCodeException(std::int32_t errorCode, const String& message)
    : CommonException(ExceptionTypeId::ErrorCode, String(message), 0), errorCode(errorCode)
{
}

std::shared_ptr<Kiv::Exception> ErrorCodeException::Clone() const
{
    return std::make_shared<ErrorCodeException>(*this);
}

} // namespace Kiv::System::Commons
