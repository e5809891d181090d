#include "Kiv/System/Commons/ObjectDisposedException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> ObjectDisposedException::Clone() const
{
    return std::make_shared<ObjectDisposedException>(*this);
}

} // namespace Kiv::System::Commons
