#include "Kiv/Plc/Commons/Internal/Gds/Buffer/ProxyBuffer.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/BufferBase.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/IGdsBufferManagement.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/GdsSharedData.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/GlobalData.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <exception>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;

ProxyBuffer::~ProxyBuffer()
{
    if (!this->buffer || this->buffer.use_count() != 1)
    {
        return;
    }
    const auto* owner = dynamic_cast<const BufferBase<GdsSharedData>*>(this->buffer.get());
    if (owner == nullptr || !owner->IsOwner())
    {
        return;
    }
    try
    {
        DestroyShmBufferObject(this->bufferId);
        LogFormat(log, LogLevel::Trace, "Destroyed SHM buffer with ID: '{}'", this->bufferId);
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Unexpected error while destroying ProxyBuffer with ID {}. {}", this->bufferId,
                  e.ToString());
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Error, "Unexpected error while destroying ProxyBuffer with ID {}. {}", this->bufferId,
                  e.what());
    }
}

void ProxyBuffer::DestroyShmBufferObject(std::uint32_t id) const
{
    GlobalData* const global = GdsSharedData::GetInstance().GetGlobalData();
    if (global == nullptr)
    {
        throw Kiv::System::Commons::InvalidOperationException("Could not find buffer management system with name {}",
                                                              GlobalData::SharedBufferManagementSystemName);
    }
    std::shared_ptr<IGdsBufferManagement> table = global->GetBufferManagement();
    std::shared_ptr<IGdsBuffer> found;
    if (!table->TryGetBufferPtrByBufferID(id, found))
    {
        return;
    }
    found.reset();
    table->RemoveBuffer(id);
}

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
