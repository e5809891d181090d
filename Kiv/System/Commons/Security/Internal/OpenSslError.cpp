#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/err.h>

#include <string>

namespace Kiv::System::Commons::Security::Internal
{

bool OpenSslError::ErrorOnStack()
{
    return ERR_peek_error() != 0;
}

void OpenSslError::ClearErrorStack()
{
    while (ERR_get_error() != 0)
    {
    }
}

String OpenSslError::GetErrorMessage()
{
    std::string text;
    unsigned long code = 0;
    while ((code = ERR_get_error()) != 0)
    {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof(buffer));
        text += buffer;
    }
    return String(std::move(text));
}

} // namespace Kiv::System::Commons::Security::Internal
