#pragma once

#include <cstdint>

namespace Kiv::System::Security
{

// The token of an authenticated session, as carried in the remoting header;
// 0 means no session.
using SecurityToken = std::uint32_t;

} // namespace Kiv::System::Security
