#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Commons::Security::Internal
{

// OpenSSL's error queue of the calling thread (OpenSSL keeps one per thread,
// so these are safe from any thread).
class OpenSslError
{
public:
    OpenSslError() = delete;

    // True when an error is queued; the queue stays as it is.
    static bool ErrorOnStack();
    static void ClearErrorStack();
    // Every queued error's text, oldest first, back to back; empties the
    // queue. The empty text when nothing was queued.
    static String GetErrorMessage();
};

} // namespace Kiv::System::Commons::Security::Internal
