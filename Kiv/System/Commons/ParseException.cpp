#include "Kiv/System/Commons/ParseException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> ParseException::Clone() const
{
    return std::make_shared<ParseException>(*this);
}

} // namespace Kiv::System::Commons
