#include "Kiv/System/Commons/KeyNotFoundException.hpp"

#include <utility>

namespace Kiv::System::Commons
{

// The three frames skipped are the base's constructor, this one and the
// formatting constructor: the trace starts at the raiser.
KeyNotFoundException::KeyNotFoundException(String&& message)
    : ArgumentException(ExceptionTypeId::KeyNotFound, std::move(message), 3)
{
}

std::shared_ptr<Kiv::Exception> KeyNotFoundException::Clone() const
{
    return std::make_shared<KeyNotFoundException>(*this);
}

} // namespace Kiv::System::Commons
