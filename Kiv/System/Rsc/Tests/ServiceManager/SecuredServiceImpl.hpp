#pragma once

#include "Kiv/System/Rsc/Tests/ServiceManager/ISecuredService.hpp"

#include <cstdint>

namespace Kiv::System::Rsc::Tests::ServiceManager
{

class SecuredServiceImpl : public ISecuredService
{
public:
    static constexpr std::int32_t SecretValue = 42;

    std::int32_t Secret() override { return SecretValue; }
};

} // namespace Kiv::System::Rsc::Tests::ServiceManager
