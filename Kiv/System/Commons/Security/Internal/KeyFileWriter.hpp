#pragma once

#include "Kiv/BasicString.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiv::System::Commons::Security::Internal
{

// Writes files that hold secrets (private keys). The file is created with
// mode 0600 under a temporary name beside the target, so nobody else can read
// it at any moment, whatever the umask; it is flushed, renamed over the target
// and the folder flushed, so a reader or a crash sees the old file or the new
// one, never a mix, and a failure leaves the old file as it was.
class KeyFileWriter
{
public:
    KeyFileWriter() = delete;

    // 0 on success, else the errno of the failed step; openFailed tells
    // whether the temporary file could not even be created (missing folder,
    // no access).
    // mode: the file's permission bits (0600 for secrets; certificates too,
    // so that nobody else can replace what the store trusts).
    static int TryWrite(
        const String& path, const std::uint8_t* data, std::size_t size, bool& openFailed, unsigned mode = 0600);

    // Io::IoException "Cannot open KeyPair file {0} for writing, error: {1}"
    // or "Cannot save KeyPair to {0} error: {1}" with the path and the
    // system's error text.
    static void Write(const String& path, const std::vector<std::uint8_t>& bytes);
};

} // namespace Kiv::System::Commons::Security::Internal
