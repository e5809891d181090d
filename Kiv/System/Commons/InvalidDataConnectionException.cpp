#include "Kiv/System/Commons/InvalidDataConnectionException.hpp"

#include <utility>

namespace Kiv::System::Commons
{

// The three frames skipped are the base's constructor, this one and the
// formatting constructor: the trace starts at the raiser.
InvalidDataConnectionException::InvalidDataConnectionException(String&& message)
    : ArgumentException(ExceptionTypeId::InvalidDataConnection, std::move(message), 3)
{
}

std::shared_ptr<Kiv::Exception> InvalidDataConnectionException::Clone() const
{
    return std::make_shared<InvalidDataConnectionException>(*this);
}

} // namespace Kiv::System::Commons
