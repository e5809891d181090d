#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> InvalidOperationException::Clone() const
{
    return std::make_shared<InvalidOperationException>(*this);
}

} // namespace Kiv::System::Commons
