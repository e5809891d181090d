#pragma once

namespace Kiv::System::Rsc::Services
{

// The root of every remote service interface. A caller holds either the
// implementation itself (same process) or a proxy through it.
class IRscService
{
public:
    virtual ~IRscService() = default;
};

} // namespace Kiv::System::Rsc::Services
