#include "Kiv/System/Commons/Security/Internal/OpenSslBIGNUM.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/bn.h>
#include <openssl/crypto.h>

#include <climits>
#include <utility>

namespace Kiv::System::Commons::Security::Internal
{

namespace
{

constexpr const char* nullMessage = "BIGNUM* was null";
constexpr const char* copyMessage = "BN_copy failed to copy given object with {0}";

} // namespace

OpenSslBIGNUM::OpenSslBIGNUM()
    : number(BN_new())
{
    if (this->number == nullptr)
    {
        throw OutOfMemoryException("BN_new failed (out of memory){0}", OpenSslError::GetErrorMessage());
    }
}

OpenSslBIGNUM::OpenSslBIGNUM(BIGNUM* number)
    : number(number)
{
    if (number == nullptr)
    {
        throw ArgumentException(nullMessage);
    }
}

OpenSslBIGNUM::OpenSslBIGNUM(const OpenSslBIGNUM& other)
    : number(BN_dup(other.GetValue()))
{
    if (this->number == nullptr)
    {
        throw OutOfMemoryException(copyMessage, OpenSslError::GetErrorMessage());
    }
}

OpenSslBIGNUM::OpenSslBIGNUM(OpenSslBIGNUM&& other) noexcept
    : number(std::exchange(other.number, nullptr))
{
}

OpenSslBIGNUM& OpenSslBIGNUM::operator=(const OpenSslBIGNUM& other)
{
    const BIGNUM* value = other.GetValue();
    if (this->number == nullptr)
    {
        // A holder that gave its object away gets a new one rather than a
        // copy into null.
        this->number = BN_dup(value);
        if (this->number == nullptr)
        {
            throw OutOfMemoryException(copyMessage, OpenSslError::GetErrorMessage());
        }
        return *this;
    }
    BN_copy(this->number, value);
    if (OpenSslError::ErrorOnStack())
    {
        throw OutOfMemoryException(copyMessage, OpenSslError::GetErrorMessage());
    }
    return *this;
}

OpenSslBIGNUM& OpenSslBIGNUM::operator=(OpenSslBIGNUM& other) noexcept
{
    if (this->number != other.number)
    {
        BN_clear_free(this->number);
        this->number = std::exchange(other.number, nullptr);
    }
    return *this;
}

OpenSslBIGNUM& OpenSslBIGNUM::operator=(OpenSslBIGNUM&& other) noexcept
{
    return *this = static_cast<OpenSslBIGNUM&>(other);
}

OpenSslBIGNUM::~OpenSslBIGNUM()
{
    BN_clear_free(this->number);
}

String OpenSslBIGNUM::GetHexDecimalString() const
{
    char* text = BN_bn2hex(this->GetValue());
    if (text == nullptr)
    {
        throw OutOfMemoryException("BN_bn2hex failed (out of memory){0}", OpenSslError::GetErrorMessage());
    }
    String result(text);
    OPENSSL_free(text);
    return result;
}

OpenSslBIGNUM OpenSslBIGNUM::FromBinaryString(const String& bytes)
{
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
    {
        throw ArgumentOutOfRangeException("length must be <= INT_MAX");
    }
    BIGNUM* number =
        BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr);
    if (OpenSslError::ErrorOnStack())
    {
        BN_clear_free(number);
        throw OutOfMemoryException("BN_bin2bn failed to convert given string with {0}", OpenSslError::GetErrorMessage());
    }
    return OpenSslBIGNUM(number);
}

const BIGNUM* OpenSslBIGNUM::GetValue() const
{
    if (this->number == nullptr)
    {
        throw ArgumentException(nullMessage);
    }
    return this->number;
}

} // namespace Kiv::System::Commons::Security::Internal
