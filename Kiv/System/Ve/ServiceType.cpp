#include "Kiv/System/Ve/ServiceType.hpp"

#include <istream>
#include <ostream>

namespace Kiv::System::Ve
{

const Kiv::EnumDictionary<ServiceType>& GetEnumDictionary(ServiceType)
{
    static const Kiv::EnumDictionary<ServiceType> dictionary(
        "", {
                {ServiceType::Process, "Process"},
                {ServiceType::SharedLibrary, "SharedLibrary"},
                {ServiceType::Semaphore, "Semaphore"},
                {ServiceType::Mutex, "Mutex"},
                {ServiceType::Thread, "Thread"},
                {ServiceType::SharedMemory, "SharedMemory"},
                {ServiceType::MessageQueue, "MessageQueue"},
                {ServiceType::Socket, "Socket"},
                {ServiceType::Timer, "Timer"},
                {ServiceType::RWLockService, "RWLockService"},
                {ServiceType::File, "File"},
                {ServiceType::ConditionVariable, "ConditionVariable"},
                {ServiceType::TraceController, "TraceController"},
                {ServiceType::SignalHandler, "SignalHandler"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, ServiceType value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, ServiceType& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Ve
