#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"

#include <utility>

namespace Kiv::System::Commons
{

// The three frames skipped are the base's constructor, this one and the
// formatting constructor: the trace starts at the raiser.
ArgumentOutOfRangeException::ArgumentOutOfRangeException(String&& message)
    : ArgumentException(ExceptionTypeId::ArgumentOutOfRange, std::move(message), 3)
{
}

std::shared_ptr<Kiv::Exception> ArgumentOutOfRangeException::Clone() const
{
    return std::make_shared<ArgumentOutOfRangeException>(*this);
}

} // namespace Kiv::System::Commons
