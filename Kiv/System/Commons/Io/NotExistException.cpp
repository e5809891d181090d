#include "Kiv/System/Commons/Io/NotExistException.hpp"

#include <utility>

namespace Kiv::System::Commons::Io
{

// The three frames skipped are the base's constructor, this one and the
// formatting constructor: the trace starts at the raiser.
NotExistException::NotExistException(String&& message)
    : IoException(ExceptionTypeId::IoNotExist, std::move(message), 3)
{
}

std::shared_ptr<Kiv::Exception> NotExistException::Clone() const
{
    return std::make_shared<NotExistException>(*this);
}

} // namespace Kiv::System::Commons::Io
