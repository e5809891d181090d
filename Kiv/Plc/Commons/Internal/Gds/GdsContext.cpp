#include "Kiv/Plc/Commons/Internal/Gds/GdsContext.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/GdsSharedData.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/TypeName.hpp"

#include <exception>

namespace Kiv::Plc::Commons::Internal::Gds
{

using Kiv::System::Commons::InvalidOperationException;

namespace
{

String RecordName()
{
    return TypeName<GdsContext>().GetName();
}

} // namespace

GdsContext::GdsContext(bool useBackgroundDomain)
{
    auto* manager = GdsSharedData::GetInstance().GetSegmentManager();
    this->record = manager->find_or_construct<Record>(RecordName().CStr())(manager, useBackgroundDomain);
    if (this->record == nullptr)
    {
        throw InvalidOperationException("Could not get or construct shared GdsContext.");
    }
    this->owning = true;
}

GdsContext::GdsContext()
{
    this->record = GdsSharedData::GetInstance().GetSegmentManager()->find<Record>(RecordName().CStr()).first;
    if (this->record == nullptr)
    {
        throw InvalidOperationException("Could not get shared GdsContext.");
    }
}

GdsContext::GdsContext(GdsContext&& other) noexcept : record(other.record), owning(other.owning)
{
    other.owning = false;
}

GdsContext::~GdsContext()
{
    if (!this->owning)
    {
        return;
    }
    try
    {
        Destroy();
    }
    catch (const Kiv::Exception& e)
    {
        Kiv::System::Commons::Diagnostics::Logging::LogFormat(
            Kiv::System::Commons::Diagnostics::Logging::LogLevel::Error,
            "Unexpected error while destroying GdsContext. {}", e.GetMessage());
    }
    catch (...)
    {
        std::terminate();
    }
}

void GdsContext::Destroy() const
{
    auto* manager = GdsSharedData::GetInstance().GetSegmentManager();
    if (manager->find<Record>(RecordName().CStr()).first != nullptr)
    {
        manager->destroy<Record>(RecordName().CStr());
    }
}

template <class F>
void GdsContext::Locked(F&& f) const
{
    GdsSharedData::GetInstance().GetSegmentManager()->atomic_func(f);
}

bool GdsContext::UseBackgroundDomain() const
{
    return this->record->useBackgroundDomain;
}

bool GdsContext::FoundInvalidConnectors() const
{
    bool found = false;
    Locked([&] { found = !this->record->invalidConnectorInfos.empty(); });
    return found;
}

bool GdsContext::FoundIgnoredConnectors() const
{
    bool found = false;
    Locked([&] { found = !this->record->ignoredConnectorInfos.empty(); });
    return found;
}

bool GdsContext::IsComponentEnabled(const String& componentName) const
{
    bool enabled = false;
    Locked([&] {
        auto& components = this->record->connectedComponents;
        const auto at = components.find(Shared::ContextString(componentName.CStr(), components.get_allocator()));
        enabled = at != components.end() && at->second;
    });
    return enabled;
}

bool GdsContext::IsComponentOptional(const String& componentName) const
{
    bool optional = false;
    Locked([&] {
        auto& components = this->record->optionalComponents;
        optional = components.count(Shared::ContextString(componentName.CStr(), components.get_allocator())) != 0;
    });
    return optional;
}

void GdsContext::AddConnectedComponent(const String& componentName, bool enabled) const
{
    Locked([&] {
        auto& components = this->record->connectedComponents;
        components.emplace(Shared::ContextString(componentName.CStr(), components.get_allocator()), enabled);
    });
}

void GdsContext::AddOptionalComponent(const String& componentName) const
{
    Locked([&] {
        auto& components = this->record->optionalComponents;
        components.emplace(componentName.CStr(), components.get_allocator());
    });
}

void GdsContext::AddInvalidConnectorInfo(const String& startPort, const String& endPort, const String& reason,
                                         bool ignored) const
{
    Locked([&] {
        auto& list = ignored ? this->record->ignoredConnectorInfos : this->record->invalidConnectorInfos;
        const auto allocator = Shared::ContextAllocator<char>(list.get_allocator());
        list.push_back(Shared::ConnectorConfigInfo{Shared::ContextString(startPort.CStr(), allocator),
                                                   Shared::ContextString(endPort.CStr(), allocator),
                                                   Shared::ContextString(reason.CStr(), allocator)});
    });
}

} // namespace Kiv::Plc::Commons::Internal::Gds
