#include "Kiv/System/Acf/ComponentBase.hpp"

#include "Kiv/System/Acf/ILibrary.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

namespace Kiv::System::Acf
{

ComponentBase::ComponentBase(IApplication& application, ILibrary& library, const String& name,
    ComponentCategory category, std::uint32_t startOrder, bool singleton)
    : application(application), library(library), name(name), category(category), startOrder(startOrder),
      singleton(singleton)
{
    if (category == ComponentCategory::System || category == ComponentCategory::Service)
    {
        this->systemComponent = true;
    }
    else if (category == ComponentCategory::Custom &&
             this->startOrder >= maxComponentStartOrder - customComponentStartOrderShift)
    {
        this->startOrder -= customComponentStartOrderShift;
    }
}

BasicVersion ComponentBase::GetVersion() const
{
    return this->library.GetVersion();
}

void ComponentBase::PublishComponentService(const char* serviceName, Rsc::Services::IRscServiceFactory* serviceFactory)
{
    Rsc::ServiceManager::PublishComponentService(this->name.c_str(), serviceName, serviceFactory);
}

} // namespace Kiv::System::Acf
