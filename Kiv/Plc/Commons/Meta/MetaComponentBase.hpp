#pragma once

#include "Kiv/Plc/Commons/Meta/DataInfoProvider.hpp"
#include "Kiv/Plc/Commons/Meta/IMetaComponent.hpp"

namespace Kiv::Plc::Commons::Meta
{

// The base that gives a component its provider. A component derives from it
// and from ComponentBase, calls SetupSettings() from its own SetupSettings
// phase (which registers its ports) and Dispose() from its own Dispose phase.
class MetaComponentBase : public IMetaComponent
{
public:
    // libraryNamespace: the GetNamespace() of the component's library.
    explicit MetaComponentBase(const char* libraryNamespace) : dataInfoProvider(libraryNamespace, nullptr) {}
    ~MetaComponentBase() override = default;
    MetaComponentBase(const MetaComponentBase&) = delete;
    MetaComponentBase& operator=(const MetaComponentBase&) = delete;

    IDataInfoProvider& GetDataInfoProvider(bool background) override
    {
        return background ? dataInfoProvider.GetBackgroundProvider() : dataInfoProvider;
    }
    void* GetDataNavigator() override { return nullptr; }

    void SetupSettings() { RegisterComponentPorts(); }
    void SetupConfig() {}
    void ResetConfig() {}
    void Dispose() { dataInfoProvider.Reset(); }

protected:
    // Adds the component's root variables with AddDataInfo.
    virtual void RegisterComponentPorts() = 0;
    DataInfoProvider& GetProvider() noexcept { return dataInfoProvider; }

private:
    DataInfoProvider dataInfoProvider;
};

} // namespace Kiv::Plc::Commons::Meta
