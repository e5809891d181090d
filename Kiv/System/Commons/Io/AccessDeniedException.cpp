#include "Kiv/System/Commons/Io/AccessDeniedException.hpp"

#include <utility>

namespace Kiv::System::Commons::Io
{

// The three frames skipped are the base's constructor, this one and the
// formatting constructor: the trace starts at the raiser.
AccessDeniedException::AccessDeniedException(String&& message)
    : IoException(ExceptionTypeId::IoAccessDenied, std::move(message), 3)
{
}

std::shared_ptr<Kiv::Exception> AccessDeniedException::Clone() const
{
    return std::make_shared<AccessDeniedException>(*this);
}

} // namespace Kiv::System::Commons::Io
