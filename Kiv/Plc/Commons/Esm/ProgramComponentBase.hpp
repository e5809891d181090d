#pragma once

#include "Kiv/Plc/Commons/Esm/IProgramComponent.hpp"
#include "Kiv/Plc/Commons/Esm/ProgramProviderBase.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfoProvider.hpp"
#include "Kiv/Plc/Commons/Meta/IMetaComponent.hpp"

#include <memory>

namespace Kiv::Plc::Commons::Esm
{

// A mixin for components that own programs: between SetupConfig and
// ResetConfig every program the bound provider creates is published as a root
// variable of data type Program (its address the program object) in the
// component's meta data. The owning component forwards its Initialize,
// SetupConfig and ResetConfig phases; ResetConfig must run before the object
// goes, since the destructor does not unsubscribe.
class ProgramComponentBase : public IProgramComponent, public Kiv::Plc::Commons::Meta::IMetaComponent
{
public:
    // libraryNamespace: the namespace of the component's library; must not be null.
    ProgramComponentBase(const char* libraryNamespace, ProgramProviderBase& programProvider);
    ProgramComponentBase(const ProgramComponentBase&) = delete;
    ProgramComponentBase& operator=(const ProgramComponentBase&) = delete;

    IProgramProvider* GetProgramProvider(bool background) override;
    Kiv::Plc::Commons::Meta::IDataInfoProvider& GetDataInfoProvider(bool background) override;
    void* GetDataNavigator() override { return nullptr; }
    virtual void RegisterComponentPorts() {}

    void Initialize() {}
    void SetupConfig();
    void ResetConfig();

    // Public so that derived components can publish programs created elsewhere.
    void OnProgramAdded(std::shared_ptr<IProgram> program);
    void OnProgramRemoved(std::shared_ptr<IProgram> program);

private:
    Kiv::Plc::Commons::Meta::DataInfoProvider dataInfoProvider;
    ProgramProviderBase& programProvider;
};

} // namespace Kiv::Plc::Commons::Esm
