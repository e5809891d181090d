#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IMessageQueueService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

class MessageQueueServiceBase : public IMessageQueueService, public ServiceObjectBase
{
public:
    MessageQueueServiceBase(const Kiv::BasicString<char>& objectName, ServiceType serviceType, bool isRegistered)
        : ServiceObjectBase(objectName, serviceType, isRegistered)
    {
    }
    ~MessageQueueServiceBase() override = default;
};

} // namespace Kiv::System::Ve::Internal
