#include "Kiv/System/Commons/NotAuthorizedException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> NotAuthorizedException::Clone() const
{
    return std::make_shared<NotAuthorizedException>(*this);
}

} // namespace Kiv::System::Commons
