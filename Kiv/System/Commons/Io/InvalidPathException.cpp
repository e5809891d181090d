#include "Kiv/System/Commons/Io/InvalidPathException.hpp"

#include <utility>

namespace Kiv::System::Commons::Io
{

// The three frames skipped are the base's constructor, this one and the
// formatting constructor: the trace starts at the raiser.
InvalidPathException::InvalidPathException(String&& message)
    : IoException(ExceptionTypeId::IoInvalidPath, std::move(message), 3)
{
}

std::shared_ptr<Kiv::Exception> InvalidPathException::Clone() const
{
    return std::make_shared<InvalidPathException>(*this);
}

} // namespace Kiv::System::Commons::Io
