#pragma once

#include "Kiv/BasicString.hpp"

#include <openssl/types.h>

namespace Kiv::System::Commons::Security::Internal
{

// Owns one BIGNUM, wiped when freed. Copies duplicate the value; a transfer
// (move, or assignment from a non-const holder) hands the object over and
// leaves the source holding null.
class OpenSslBIGNUM
{
public:
    // A zero value; OutOfMemoryException when OpenSSL gives none.
    OpenSslBIGNUM();
    // Takes ownership; null raises ArgumentException.
    explicit OpenSslBIGNUM(BIGNUM* number);
    OpenSslBIGNUM(const OpenSslBIGNUM& other);
    OpenSslBIGNUM(OpenSslBIGNUM&& other) noexcept;
    // Failure is decided by OpenSSL's error queue, so an error left there by
    // earlier work also raises OutOfMemoryException.
    OpenSslBIGNUM& operator=(const OpenSslBIGNUM& other);
    OpenSslBIGNUM& operator=(OpenSslBIGNUM& other) noexcept;
    OpenSslBIGNUM& operator=(OpenSslBIGNUM&& other) noexcept;
    ~OpenSslBIGNUM();

    BIGNUM* Get() const noexcept
    {
        return this->number;
    }

    // OpenSSL's upper-case hexadecimal text ("0" for zero, "-" for negatives).
    String GetHexDecimalString() const;

    // The bytes as an unsigned big-endian magnitude; an error pending on
    // OpenSSL's queue afterwards raises OutOfMemoryException.
    static OpenSslBIGNUM FromBinaryString(const String& bytes);

private:
    // A holder that gave its object away holds null; using it as a value
    // raises ArgumentException instead of handing null to OpenSSL.
    const BIGNUM* GetValue() const;

    BIGNUM* number = nullptr;
};

} // namespace Kiv::System::Commons::Security::Internal
