#include "Kiv/System/Commons/OutOfMemoryException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> OutOfMemoryException::Clone() const
{
    return std::make_shared<OutOfMemoryException>(*this);
}

} // namespace Kiv::System::Commons
