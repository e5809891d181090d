#include "Kiv/System/Commons/Diagnostics/Logging/Internal/NullStringStream.hpp"

namespace Kiv::System::Commons::Diagnostics::Logging::Internal
{

NullStringStream NullStringStream::Instance;

NullStringStream::NullStringStream()
{
    this->setstate(std::ios_base::badbit);
}

} // namespace Kiv::System::Commons::Diagnostics::Logging::Internal
