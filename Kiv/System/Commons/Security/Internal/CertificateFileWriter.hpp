#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Commons::Security::Internal
{

// Writes certificates and revocation lists, which are state files: the file
// is replaced atomically, so a reader or a power loss never sees half of one,
// and it is the owner's alone (0600) from its first byte.
class CertificateFileWriter
{
public:
    CertificateFileWriter() = delete;

    // Raises IoException with openFailedText when the file cannot be created
    // at all (missing folder, no access), with writeFailedText for every other
    // failure and for empty content (the encoding failed); {0} is the path.
    static void Write(const String& path, const std::vector<std::uint8_t>& bytes, const char* openFailedText,
        const char* writeFailedText);
};

} // namespace Kiv::System::Commons::Security::Internal
