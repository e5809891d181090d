#pragma once

#include "Kiv/AppDomainSingleton.hpp"

namespace Kiv::System::Commons
{

// Sets up the OpenSSL library once per process: the process's environment
// set-up creates it in the AppDomain before anything uses OpenSSL, and its
// tear-down disposes it.
class OpenSslAdapter : public Kiv::AppDomainSingleton<OpenSslAdapter>
{
public:
    // Raises InvalidOperationException when OpenSSL cannot be initialised.
    OpenSslAdapter();
    // OpenSSL releases its global state itself when the process ends; a
    // library may not do it earlier, since others in the process use it too.
    ~OpenSslAdapter();

    OpenSslAdapter(const OpenSslAdapter&) = delete;
    OpenSslAdapter& operator=(const OpenSslAdapter&) = delete;
};

} // namespace Kiv::System::Commons
