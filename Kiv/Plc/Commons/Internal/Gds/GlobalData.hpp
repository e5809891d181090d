#pragma once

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
};

} // namespace Kiv::Plc::Commons::Internal::Gds
