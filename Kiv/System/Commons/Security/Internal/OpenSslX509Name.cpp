#include "Kiv/System/Commons/Security/Internal/OpenSslX509Name.hpp"

#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/asn1.h>
#include <openssl/x509.h>

namespace Kiv::System::Commons::Security::Internal
{

OpenSslX509Name::OpenSslX509Name()
    : name(X509_NAME_new())
{
    if (this->name == nullptr)
    {
        throw OutOfMemoryException("X509_Name_new failed (out of memory){0}", OpenSslError::GetErrorMessage());
    }
}

OpenSslX509Name::~OpenSslX509Name()
{
    X509_NAME_free(this->name);
}

int OpenSslX509Name::AddEntryByTxt(const String& field, const String& value)
{
    return X509_NAME_add_entry_by_txt(this->name, field.c_str(), MBSTRING_ASC,
        reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0);
}

} // namespace Kiv::System::Commons::Security::Internal
