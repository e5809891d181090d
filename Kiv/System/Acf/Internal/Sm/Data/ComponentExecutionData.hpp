#pragma once

#include "Kiv/System/Acf/ComponentCategory.hpp"
#include "Kiv/System/Acf/Internal/Sm/Data/ComponentData.hpp"
#include "Kiv/System/Acf/Internal/Sm/Data/ProcessData.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Acf::Internal::Sm::Data
{

// One entry of the execution list: a created component of some process under
// its start order, and how far it has been brought. Each flag is set before
// the calls it stands for, so a component whose call failed half-way still
// gets the matching teardown call.
class ComponentExecutionData
{
public:
    ComponentExecutionData(std::uint32_t startOrder, std::shared_ptr<ProcessData> process,
        std::shared_ptr<ComponentData> component, ComponentCategory category)
        : startOrder(startOrder), process(std::move(process)), component(std::move(component)), category(category)
    {
    }
    virtual ~ComponentExecutionData() = default;

    std::uint32_t startOrder;
    std::shared_ptr<ProcessData> process;
    std::shared_ptr<ComponentData> component;
    ComponentCategory category;
    bool settingsDone = false;
    bool configDone = false;
    bool started = false;
};

} // namespace Kiv::System::Acf::Internal::Sm::Data
