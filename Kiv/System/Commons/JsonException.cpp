#include "Kiv/System/Commons/JsonException.hpp"

namespace Kiv::System::Commons
{

std::shared_ptr<Kiv::Exception> JsonException::Clone() const
{
    return std::make_shared<JsonException>(*this);
}

} // namespace Kiv::System::Commons
