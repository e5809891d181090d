#pragma once

namespace Kiv::System::Commons::Security::Internal
{

// Pass-phrase callback for PEM reads of material that is never encrypted
// (certificates, revocation lists). Without a callback OpenSSL asks on the
// terminal for the pass phrase of a block that claims to be encrypted, and a
// device without a terminal waits forever.
inline int RefusePemPassPhrase(char* /*buffer*/, int /*size*/, int /*writing*/, void* /*userData*/)
{
    return -1;
}

} // namespace Kiv::System::Commons::Security::Internal
