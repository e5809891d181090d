#include "Kiv/System/Commons/SecureStringFunctions.hpp"

#include "Kiv/System/Commons/ConstraintHandler.hpp"

#include <safe_str_lib.h>

namespace Kiv
{

// The checking variants get the object sizes as unknown, so only the explicit
// capacity limits a write. Each result is checked as well as the report: the
// report alone could go astray when something outside these functions replaces
// the library's callback while a call runs.

std::uint32_t SecureStrnlen(const char* text, std::uint32_t maxLength)
{
    ConstraintHandler handler;
    const rsize_t length = _strnlen_s_chk(text, maxLength, BOS_UNKNOWN);
    handler.ThrowOnError();
    // strnlen_s has no error result: 0 is also what it returns for a violation.
    if (length == 0)
    {
        if (text == nullptr)
        {
            handler.ThrowViolation("strnlen_s", ESNULLP);
        }
        if (maxLength == 0)
        {
            handler.ThrowViolation("strnlen_s", ESZEROL);
        }
        if (maxLength > RSIZE_MAX_STR)
        {
            handler.ThrowViolation("strnlen_s", ESLEMAX);
        }
    }
    return static_cast<std::uint32_t>(length);
}

bool SecureStrIsNullOrEmpty(const char* text, std::uint32_t maxLength)
{
    return text == nullptr || SecureStrnlen(text, maxLength) == 0;
}

void SecureStrcpy(char* destination, std::uint32_t destinationCapacity, const char* source)
{
    ConstraintHandler handler;
    const errno_t result = _strcpy_s_chk(destination, destinationCapacity, source, BOS_UNKNOWN);
    handler.ThrowOnError();
    if (result != EOK)
    {
        handler.ThrowViolation("strcpy_s", result);
    }
}

void SecureStrncpy(char* destination, std::uint32_t destinationCapacity, const char* source, std::uint32_t count)
{
    ConstraintHandler handler;
    const errno_t result = _strncpy_s_chk(destination, destinationCapacity, source, count, BOS_UNKNOWN, BOS_UNKNOWN);
    handler.ThrowOnError();
    if (result != EOK)
    {
        handler.ThrowViolation("strncpy_s", result);
    }
}

} // namespace Kiv
