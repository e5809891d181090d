#include "Kiv/System/Commons/NotImplementedException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> NotImplementedException::Clone() const
{
    return std::make_shared<NotImplementedException>(*this);
}

} // namespace Kiv::System::Commons
