#pragma once

#include "Kiv/Plc/Exp/Internal/IExpressions.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The creators of the twelve registry classes (one per element type, each
// defined in a source of its own by KIV_PLC_EXP_DEFINE_REGISTRY).
#define KIV_PLC_EXP_REGISTRY(Name)                                                                                  \
    IExpressions::Ptr Create##Name();
KIV_PLC_EXP_REGISTRY(BooleanExpressions)
KIV_PLC_EXP_REGISTRY(UInt8Expressions)
KIV_PLC_EXP_REGISTRY(Int8Expressions)
KIV_PLC_EXP_REGISTRY(Char8Expressions)
KIV_PLC_EXP_REGISTRY(UInt16Expressions)
KIV_PLC_EXP_REGISTRY(Int16Expressions)
KIV_PLC_EXP_REGISTRY(UInt32Expressions)
KIV_PLC_EXP_REGISTRY(Int32Expressions)
KIV_PLC_EXP_REGISTRY(UInt64Expressions)
KIV_PLC_EXP_REGISTRY(Int64Expressions)
KIV_PLC_EXP_REGISTRY(Float32Expressions)
KIV_PLC_EXP_REGISTRY(Float64Expressions)
#undef KIV_PLC_EXP_REGISTRY

} // namespace Kiv::Plc::Exp::Internal
