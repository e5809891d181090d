#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Security
{

// What a security notification shows of a session token: notifications
// reach logs, syslog and other processes, and the token authenticates every
// call of its session, so they never carry it in full. The tag is eight
// hexadecimal digits of a SHA-256 over a random key of this process and the
// token: equal tokens give equal tags within one run of the process (so a
// log reader can follow a session), and without the key the tag does not
// lead back to the token.
String SessionTokenTag(std::uint32_t token);

} // namespace Kiv::System::NmPayload::Security
