#include "Kiv/System/Commons/ArgumentNullException.hpp"

#include <utility>

namespace Kiv::System::Commons
{

// The three frames skipped are the base's constructor, this one and the
// formatting constructor: the trace starts at the raiser.
ArgumentNullException::ArgumentNullException(String&& message)
    : ArgumentException(ExceptionTypeId::ArgumentNull, std::move(message), 3)
{
}

std::shared_ptr<Kiv::Exception> ArgumentNullException::Clone() const
{
    return std::make_shared<ArgumentNullException>(*this);
}

} // namespace Kiv::System::Commons
