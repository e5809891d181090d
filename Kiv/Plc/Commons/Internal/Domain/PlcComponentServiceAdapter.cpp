#include "Kiv/Plc/Commons/Internal/Domain/PlcComponentServiceAdapter.hpp"

#include "Kiv/Plc/Commons/Services/Internal/IPlcComponentService.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"

namespace Kiv::Plc::Commons::Internal::Domain
{

using Kiv::Plc::Commons::Domain::DcgResult;
using Kiv::Plc::Commons::Domain::PlcStartKind;

PlcComponentServiceAdapter::PlcComponentServiceAdapter(
    std::shared_ptr<Kiv::Plc::Commons::Services::Internal::IPlcComponentService> service)
    : service(std::move(service))
{
    if (!this->service)
    {
        throw Kiv::System::Commons::ArgumentNullException(
            Kiv::System::Commons::ArgumentNullException::defaultMessage, "service");
    }
}

DcgResult PlcComponentServiceAdapter::LoadPlc(bool isChanging)
{
    return service->LoadPlc(isChanging);
}

DcgResult PlcComponentServiceAdapter::SetupPlc(bool isChanging, PlcStartKind startKind)
{
    return service->SetupPlc(isChanging, startKind);
}

void PlcComponentServiceAdapter::StartPlc(PlcStartKind startKind)
{
    service->StartPlc(startKind);
}

void PlcComponentServiceAdapter::StopPlc()
{
    service->StopPlc();
}

void PlcComponentServiceAdapter::ResetPlc(bool isChanging, bool secondFlag)
{
    service->ResetPlc(isChanging, secondFlag);
}

void PlcComponentServiceAdapter::UnloadPlc(bool isChanging, bool secondFlag)
{
    service->UnloadPlc(isChanging, secondFlag);
}

} // namespace Kiv::Plc::Commons::Internal::Domain
