#include "Kiv/Plc/Exp/Internal/RegistryDefinition.hpp"

KIV_PLC_EXP_DEFINE_REGISTRY(UInt32, std::uint32_t)
