#include "Kiv/System/Commons/Io/AlreadyExistsException.hpp"

#include <utility>

namespace Kiv::System::Commons::Io
{

// The three frames skipped are the base's constructor, this one and the
// formatting constructor: the trace starts at the raiser.
AlreadyExistsException::AlreadyExistsException(String&& message)
    : IoException(ExceptionTypeId::IoAlreadyExists, std::move(message), 3)
{
}

std::shared_ptr<Kiv::Exception> AlreadyExistsException::Clone() const
{
    return std::make_shared<AlreadyExistsException>(*this);
}

} // namespace Kiv::System::Commons::Io
