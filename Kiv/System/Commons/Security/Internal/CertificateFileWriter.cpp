#include "Kiv/System/Commons/Security/Internal/CertificateFileWriter.hpp"

#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Security/Internal/KeyFileWriter.hpp"

namespace Kiv::System::Commons::Security::Internal
{

void CertificateFileWriter::Write(const String& path, const std::vector<std::uint8_t>& bytes,
    const char* openFailedText, const char* writeFailedText)
{
    if (bytes.empty())
    {
        throw Io::IoException(writeFailedText, path);
    }
    // Owner-only from the first byte, whatever the umask: a certificate file
    // that others could replace would let them choose what is trusted.
    bool openFailed = false;
    if (KeyFileWriter::TryWrite(path, bytes.data(), bytes.size(), openFailed, 0600) != 0)
    {
        throw Io::IoException(openFailed ? openFailedText : writeFailedText, path);
    }
}

} // namespace Kiv::System::Commons::Security::Internal
