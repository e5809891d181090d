#include "Kiv/System/Commons/ThreadInterruptException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> ThreadInterruptException::Clone() const
{
    return std::make_shared<ThreadInterruptException>(*this);
}

} // namespace Kiv::System::Commons
