#pragma once

#include <cstdint>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"

namespace Kiv::System::Ve::Exceptions
{

// Raised for opening a file without permission, so that callers can tell it apart.
class AccessDeniedException : public VeException
{
public:
    using VeException::VeException;
    ~AccessDeniedException() override = default;

    std::int32_t GetTypeCodeInternal() const override
    {
        return 260;
    }
};

} // namespace Kiv::System::Ve::Exceptions
