#include "Kiv/System/Commons/AssertionFailedException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> AssertionFailedException::Clone() const
{
    return std::make_shared<AssertionFailedException>(*this);
}

} // namespace Kiv::System::Commons
