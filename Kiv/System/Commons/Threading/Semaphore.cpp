#include "Kiv/System/Commons/Threading/Semaphore.hpp"

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/AlreadyExistsException.hpp"
#include "Kiv/System/Ve/Exceptions/AlreadyExistsException.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Commons::Threading
{

namespace
{

Ve::Internal::ServiceFactory& GetFactory()
{
    return Kiv::AppDomainSingleton<Ve::Internal::ServiceFactory>::GetInstance();
}

} // namespace

Semaphore::Semaphore(std::uint32_t initialValue)
    : service(GetFactory().CreateSemaphore(initialValue))
{
    if (this->service == nullptr)
    {
        throw InvalidOperationException("{0}: Can not instantiate Semaphore Service.", "Semaphore");
    }
}

Semaphore::Semaphore(const Kiv::String& name, std::uint32_t initialValue)
{
    // The message goes in as an argument: a name with braces must not be taken
    // for format syntax.
    try
    {
        this->service = GetFactory().CreateSemaphore(name, initialValue);
    }
    catch (const Ve::Exceptions::AlreadyExistsException& e)
    {
        throw Io::AlreadyExistsException("{0}", e.GetMessage());
    }
    catch (const Ve::Exceptions::VeException& e)
    {
        throw InvalidOperationException("{0}", e.GetMessage());
    }
    if (this->service == nullptr)
    {
        throw InvalidOperationException("{0}: Can not instantiate Semaphore Service.", "Semaphore");
    }
}

Semaphore::Semaphore(const Kiv::String& name)
    : service(GetFactory().CreateSemaphore(name))
{
    if (this->service == nullptr)
    {
        throw InvalidOperationException("{0}: Can not instantiate semaphore service.", "Semaphore");
    }
}

Semaphore::~Semaphore()
{
    delete this->service;
}

} // namespace Kiv::System::Commons::Threading
