#include "Kiv/System/Commons/Io/OutOfSpaceException.hpp"

#include <utility>

namespace Kiv::System::Commons::Io
{

// The three frames skipped are the base's constructor, this one and the
// formatting constructor: the trace starts at the raiser.
OutOfSpaceException::OutOfSpaceException(String&& message)
    : IoException(ExceptionTypeId::IoOutOfSpace, std::move(message), 3)
{
}

std::shared_ptr<Kiv::Exception> OutOfSpaceException::Clone() const
{
    return std::make_shared<OutOfSpaceException>(*this);
}

} // namespace Kiv::System::Commons::Io
