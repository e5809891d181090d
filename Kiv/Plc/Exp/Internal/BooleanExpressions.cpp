#include "Kiv/Plc/Exp/Internal/RegistryDefinition.hpp"

KIV_PLC_EXP_DEFINE_REGISTRY(Boolean, bool)
