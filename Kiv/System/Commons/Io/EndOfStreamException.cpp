#include "Kiv/System/Commons/Io/EndOfStreamException.hpp"

namespace Kiv::System::Commons::Io
{

std::shared_ptr<Kiv::Exception> EndOfStreamException::Clone() const
{
    return std::make_shared<EndOfStreamException>(*this);
}

} // namespace Kiv::System::Commons::Io
