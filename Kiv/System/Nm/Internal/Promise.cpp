#include "Kiv/System/Nm/Internal/Promise.hpp"

namespace Kiv::System::Nm::Internal
{

// The instance that the library exports.
template class Promise<void>;

} // namespace Kiv::System::Nm::Internal
