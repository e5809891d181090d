#include "Kiv/System/Commons/DatabaseException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> DatabaseException::Clone() const
{
    return std::make_shared<DatabaseException>(*this);
}

} // namespace Kiv::System::Commons
