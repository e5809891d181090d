// Compiled for the device target (armhf) only, never run: the sizes and
// layouts that the device's processes and its IEC and C programs share.
#include "Kiv/Plc/Commons/Gds/StaticStringBase.hpp"
#include "Kiv/Plc/Commons/Meta/DynamicPortsBuilder.hpp"

#include <cstdint>

static_assert(sizeof(void*) == 4, "built for a 32-bit target");
static_assert(Kiv::Plc::Commons::Meta::DynamicPortsBuilder::PortStride == 4);
static_assert(Kiv::Plc::Commons::Gds::StaticStringBase::HasSharedLayout());
static_assert(Kiv::Plc::Commons::Gds::StaticStringBase::GetSize(80, 1) == 86);
static_assert(Kiv::Plc::Commons::Gds::StaticStringBase::GetSize(255, 2) == 516);
