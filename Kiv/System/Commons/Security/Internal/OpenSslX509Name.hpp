#pragma once

#include "Kiv/BasicString.hpp"

#include <openssl/types.h>

namespace Kiv::System::Commons::Security::Internal
{

// Owns one X.509 distinguished name.
class OpenSslX509Name
{
public:
    // An empty name; OutOfMemoryException when OpenSSL gives none.
    OpenSslX509Name();
    ~OpenSslX509Name();

    OpenSslX509Name(const OpenSslX509Name&) = delete;
    OpenSslX509Name& operator=(const OpenSslX509Name&) = delete;

    X509_NAME* Get() const noexcept
    {
        return this->name;
    }

    // Appends field=value as a new relative name; OpenSSL's result (1 on success).
    int AddEntryByTxt(const String& field, const String& value);

private:
    X509_NAME* name = nullptr;
};

} // namespace Kiv::System::Commons::Security::Internal
