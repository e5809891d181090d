#include "Kiv/System/Commons/IndexOutOfRangeException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> IndexOutOfRangeException::Clone() const
{
    return std::make_shared<IndexOutOfRangeException>(*this);
}

} // namespace Kiv::System::Commons
