#include "Kiv/Plc/Commons/Internal/Gds/GlobalData.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/BufferManagementSystem.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferManagementSystem.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/GdsSharedData.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::Plc::Commons::Internal::Gds
{

using Kiv::System::Commons::InvalidOperationException;
using SharedTable = Buffer::Shared::BufferManagementSystem;

std::shared_ptr<Buffer::IGdsBufferManagement> GlobalData::CreateBufferManagementSystem() const
{
    auto* const manager = GdsSharedData::GetInstance().GetSegmentManager();
    if (manager->find<SharedTable>(SharedBufferManagementSystemName).first != nullptr)
    {
        throw InvalidOperationException("'{}'-SHM already exists", SharedBufferManagementSystemName);
    }
    SharedTable* const table = manager->construct<SharedTable>(SharedBufferManagementSystemName)(manager);
    return std::make_shared<Buffer::BufferManagementSystem>(table);
}

void GlobalData::DisposeBufferManagementSystem() const
{
    auto* const manager = GdsSharedData::GetInstance().GetSegmentManager();
    if (manager->find<SharedTable>(SharedBufferManagementSystemName).first == nullptr)
    {
        throw InvalidOperationException("'{}'-SHM does not exist.", SharedBufferManagementSystemName);
    }
    manager->destroy<SharedTable>(SharedBufferManagementSystemName);
}

std::shared_ptr<Buffer::IGdsBufferManagement> GlobalData::TryGetBufferManagement() const
{
    SharedTable* const table =
        GdsSharedData::GetInstance().GetSegmentManager()->find<SharedTable>(SharedBufferManagementSystemName).first;
    if (table == nullptr)
    {
        return {};
    }
    return std::make_shared<Buffer::BufferManagementSystem>(table);
}

std::shared_ptr<Buffer::IGdsBufferManagement> GlobalData::GetBufferManagement() const
{
    std::shared_ptr<Buffer::IGdsBufferManagement> result = TryGetBufferManagement();
    if (!result)
    {
        throw InvalidOperationException("Could not find buffer management system with name {}",
                                        SharedBufferManagementSystemName);
    }
    return result;
}

} // namespace Kiv::Plc::Commons::Internal::Gds
