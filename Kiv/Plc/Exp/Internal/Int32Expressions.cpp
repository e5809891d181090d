#include "Kiv/Plc/Exp/Internal/RegistryDefinition.hpp"

KIV_PLC_EXP_DEFINE_REGISTRY(Int32, std::int32_t)
