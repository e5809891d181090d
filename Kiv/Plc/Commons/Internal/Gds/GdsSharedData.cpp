#include "Kiv/Plc/Commons/Internal/Gds/GdsSharedData.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/GlobalData.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferManagementSystem.hpp"
#include "Kiv/TypeName.hpp"

namespace Kiv::Plc::Commons::Internal::Gds
{

GdsSharedData::GdsSharedData(std::uint32_t size) : SharedData(size) {}

GdsSharedData::GdsSharedData() : SharedData()
{
    this->globalData = GetSegmentManager()->find<GlobalData>(TypeName<GlobalData>().GetName().CStr()).first;
}

GdsSharedData::~GdsSharedData() = default;

void GdsSharedData::Initialize()
{
    const String name = TypeName<GlobalData>().GetName();
    GlobalData* found = GetSegmentManager()->find<GlobalData>(name.CStr()).first;
    if (found == nullptr)
    {
        found = GetSegmentManager()->construct<GlobalData>(name.CStr())();
    }
    this->globalData = found;
}

void GdsSharedData::Dispose()
{
    const String name = TypeName<GlobalData>().GetName();
    if (GetSegmentManager()->find<GlobalData>(name.CStr()).first != nullptr)
    {
        GetSegmentManager()->destroy<GlobalData>(name.CStr());
    }
}

void GdsSharedData::ReleasingSharedPart(const void* part)
{
    auto* table = GetInstance().GetSegmentManager()->find<Buffer::Shared::BufferManagementSystem>(
        GlobalData::SharedBufferManagementSystemName).first;
    if (table != nullptr)
    {
        table->RemoveEntriesOf(static_cast<const Buffer::Shared::BufferManagementSystem::SharedPart*>(part));
    }
}

} // namespace Kiv::Plc::Commons::Internal::Gds
