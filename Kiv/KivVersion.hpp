#pragma once

#include "Kiv/BasicVersion.hpp"

namespace Kiv
{

// The version of the framework build; every library of the system is built with it.
class KivVersion
{
public:
    KivVersion() = delete;

    // "2024.0.8 LTS (24.0.8.183)". Built on first use, so that libraries whose static
    // objects ask for it while being loaded never see it unconstructed.
    static const BasicVersion& GetCurrent();
};

} // namespace Kiv
