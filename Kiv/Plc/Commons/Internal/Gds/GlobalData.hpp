#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/GdsContext.hpp"

#include <memory>

namespace Kiv::Plc::Commons::Internal::Gds
{

namespace Buffer
{
class IGdsBufferManagement;
}

// The marker object in the GDS segment whose presence says that the creator
// has initialised it; its operations reach the segment's well-known objects
// through the process's GdsSharedData, not through its own (empty) storage.
class GlobalData
{
public:
    static constexpr const char* SharedBufferManagementSystemName = "SharedBufferManagementSystem";

    // InvalidOperationException "'SharedBufferManagementSystem'-SHM already exists"
    // when the table exists.
    std::shared_ptr<Buffer::IGdsBufferManagement> CreateBufferManagementSystem() const;
    // InvalidOperationException "'SharedBufferManagementSystem'-SHM does not exist."
    void DisposeBufferManagementSystem() const;
    // Empty when there is no table.
    std::shared_ptr<Buffer::IGdsBufferManagement> TryGetBufferManagement() const;
    // InvalidOperationException "Could not find buffer management system with name SharedBufferManagementSystem".
    std::shared_ptr<Buffer::IGdsBufferManagement> GetBufferManagement() const;

    // An owning handle: finds the context record or makes it with the flag.
    GdsContext CreateGdsContext(bool useBackgroundDomain) const { return GdsContext(useBackgroundDomain); }
    // InvalidOperationException "Could not get shared GdsContext." without a record.
    GdsContext GetGdsContext() const { return GdsContext(); }
};

} // namespace Kiv::Plc::Commons::Internal::Gds
