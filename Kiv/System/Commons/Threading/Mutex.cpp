#include "Kiv/System/Commons/Threading/Mutex.hpp"

#include <utility>

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Commons::Threading
{

Mutex::Mutex(bool recursive)
    : service(Kiv::AppDomainSingleton<Ve::Internal::ServiceFactory>::GetInstance().CreateMutex(recursive))
{
    if (this->service == nullptr)
    {
        throw InvalidOperationException("{0}: Can not instanciate Mutex Service.", "Mutex");
    }
}

Mutex::Mutex(Mutex&& other) noexcept
    : service(std::exchange(other.service, nullptr))
{
}

Mutex& Mutex::operator=(Mutex&& other) noexcept
{
    if (this != &other)
    {
        delete this->service;
        this->service = std::exchange(other.service, nullptr);
    }
    return *this;
}

Mutex::~Mutex()
{
    delete this->service;
}

void Mutex::ThrowNotInitialized()
{
    throw Kiv::Exception("Mutex not initialized.");
}

} // namespace Kiv::System::Commons::Threading
