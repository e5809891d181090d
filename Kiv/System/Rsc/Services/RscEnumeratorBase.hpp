#pragma once

#include "Kiv/System/Rsc/Services/RscEnumeratorMode.hpp"

namespace Kiv::System::Rsc::Services
{

// What the reading and writing enumerators share: the mode and the report of
// an enumerator that was dropped without its end operation.
class RscEnumeratorBase
{
public:
    RscEnumeratorMode GetMode() const noexcept { return mode; }

protected:
    explicit RscEnumeratorBase(RscEnumeratorMode mode) noexcept : mode(mode) {}
    ~RscEnumeratorBase() = default;
    RscEnumeratorBase(const RscEnumeratorBase&) = delete;
    RscEnumeratorBase& operator=(const RscEnumeratorBase&) = delete;

    // Logs the message at level Error; never throws (called from destructors).
    static void ReportNotEnded(const char* message) noexcept;

    RscEnumeratorMode mode;
};

} // namespace Kiv::System::Rsc::Services
