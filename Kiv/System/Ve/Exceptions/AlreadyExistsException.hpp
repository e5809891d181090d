#pragma once

#include <cstdint>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"

namespace Kiv::System::Ve::Exceptions
{

// Raised for creating a file or a named semaphore that exists, so that callers can tell it apart.
class AlreadyExistsException : public VeException
{
public:
    using VeException::VeException;
    ~AlreadyExistsException() override = default;

    std::int32_t GetTypeCodeInternal() const override
    {
        return 258;
    }
};

} // namespace Kiv::System::Ve::Exceptions
