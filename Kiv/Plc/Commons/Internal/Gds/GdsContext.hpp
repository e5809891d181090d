#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Shared/GdsContext.hpp"

namespace Kiv::Plc::Commons::Internal::Gds
{

class GdsSharedData;

// A process's handle of the shared record of connection building. The owning
// handle (made for a set-up) removes the record when it goes; any number of
// other handles may exist meanwhile, in any process. Its own recording and
// query operations hold the segment's lock; the containers handed out are
// filled by the builders, which take turns.
class GdsContext
{
public:
    using Record = Shared::GdsContext<GdsSharedData>;

    // Finds the record or makes it with the flag; owning.
    explicit GdsContext(bool useBackgroundDomain);
    // Finds the record: InvalidOperationException "Could not get shared GdsContext.".
    GdsContext();
    GdsContext(GdsContext&& other) noexcept;
    GdsContext(const GdsContext&) = delete;
    GdsContext& operator=(const GdsContext&) = delete;
    GdsContext& operator=(GdsContext&&) = delete;
    ~GdsContext();

    // Removes the record from the segment if it is there.
    void Destroy() const;

    bool UseBackgroundDomain() const;
    Shared::ContextStringSet& GetConnectedProgramPorts() { return this->record->connectedProgramPorts; }
    Shared::ContextStringSet& GetConnectedInPorts() { return this->record->connectedInPorts; }
    Shared::ContextStringSet& GetConnectedFbOutputs() { return this->record->connectedFbOutputs; }
    Shared::ContextStringSet& GetConnectedPointerPorts() { return this->record->connectedPointerPorts; }
    Shared::ContextComponentMap& GetConnectedComponents() { return this->record->connectedComponents; }
    const Shared::ConnectorConfigInfoList& GetInvalidConnectorConfigInfos() const
    {
        return this->record->invalidConnectorInfos;
    }
    const Shared::ConnectorConfigInfoList& GetIgnoredConnectorConfigInfos() const
    {
        return this->record->ignoredConnectorInfos;
    }
    bool FoundInvalidConnectors() const;
    bool FoundIgnoredConnectors() const;
    bool IsComponentEnabled(const String& componentName) const;
    bool IsComponentOptional(const String& componentName) const;

    // A name that is present keeps its first flag.
    void AddConnectedComponent(const String& componentName, bool enabled) const;
    void AddOptionalComponent(const String& componentName) const;
    void AddInvalidConnectorInfo(const String& startPort, const String& endPort, const String& reason,
                                 bool ignored) const;

private:
    template <class F>
    void Locked(F&& f) const;

    // A plain pointer into this process's mapping.
    Record* record = nullptr;
    bool owning = false;
};

} // namespace Kiv::Plc::Commons::Internal::Gds
