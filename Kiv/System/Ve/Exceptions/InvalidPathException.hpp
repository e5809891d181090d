#pragma once

#include <cstdint>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"

namespace Kiv::System::Ve::Exceptions
{

// Raised for a path that the operating system rejects as invalid, so that callers can tell it apart.
class InvalidPathException : public VeException
{
public:
    using VeException::VeException;
    ~InvalidPathException() override = default;

    std::int32_t GetTypeCodeInternal() const override
    {
        return 259;
    }
};

} // namespace Kiv::System::Ve::Exceptions
