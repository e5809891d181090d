#include "Kiv/Plc/Exp/Internal/RegistryDefinition.hpp"

KIV_PLC_EXP_DEFINE_REGISTRY(Int16, std::int16_t)
