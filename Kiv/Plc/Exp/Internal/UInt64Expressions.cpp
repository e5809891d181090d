#include "Kiv/Plc/Exp/Internal/RegistryDefinition.hpp"

KIV_PLC_EXP_DEFINE_REGISTRY(UInt64, std::uint64_t)
