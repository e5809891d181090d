#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"

namespace Kiv::System::Rsc::Tests
{

// The RSC manager of a test-only program for the scope, made from the
// program's options (name, port, settings, mainProcess).
class RscManagerScope
{
public:
    template <typename Options>
    explicit RscManagerScope(const Options& options)
    {
        RscManager::CreateInstance(
            Kiv::String(options.name), options.port, Kiv::String(options.settings), options.mainProcess);
    }
    ~RscManagerScope() { RscManager::DisposeInstance(); }
    RscManagerScope(const RscManagerScope&) = delete;
    RscManagerScope& operator=(const RscManagerScope&) = delete;
};

} // namespace Kiv::System::Rsc::Tests
