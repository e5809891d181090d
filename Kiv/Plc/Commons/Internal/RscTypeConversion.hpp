#pragma once

#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"

namespace Kiv::Plc::Commons::Internal
{

// The PLC type code that carries a value of a remote type.
class RscTypeConversion
{
public:
    // Types without a PLC counterpart that a value could have (End, Version,
    // Guid, AnsiString, Object, Stream, Enumerator, SecureString, 38,
    // SecurityToken, Exception) fail with InvalidOperationException; every
    // other unknown value gives None.
    static DataType Convert(Kiv::System::Rsc::Services::RscType type);
};

} // namespace Kiv::Plc::Commons::Internal
