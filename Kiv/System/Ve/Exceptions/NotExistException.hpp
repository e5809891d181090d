#pragma once

#include <cstdint>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"

namespace Kiv::System::Ve::Exceptions
{

// Raised for opening a file that does not exist, so that callers can tell it apart.
class NotExistException : public VeException
{
public:
    using VeException::VeException;
    ~NotExistException() override = default;

    std::int32_t GetTypeCodeInternal() const override
    {
        return 257;
    }
};

} // namespace Kiv::System::Ve::Exceptions
