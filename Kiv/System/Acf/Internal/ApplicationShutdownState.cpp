#include "Kiv/System/Acf/Internal/ApplicationShutdownState.hpp"

namespace Kiv::System::Acf::Internal
{

using Commons::Threading::AutoResetEvent;

// No event yet: the host creates the application before the operating-system
// layer exists, and the flag keeps a request made before the event.
ApplicationShutdownState::ApplicationShutdownState() = default;

void ApplicationShutdownState::WaitForShutdown()
{
    std::shared_ptr<AutoResetEvent> event = std::atomic_load(&this->shutdownEvent);
    if (event == nullptr)
    {
        event = std::make_shared<AutoResetEvent>(false);
        std::atomic_store(&this->shutdownEvent, event);
    }
    // The flag covers a request made while no event existed.
    while (!this->shutdownRequested.load())
    {
        event->WaitOne(0);
    }
}

int ApplicationShutdownState::Run()
{
    this->WaitForShutdown();
    return 0;
}

void ApplicationShutdownState::CreateShutdownEvent()
{
    std::atomic_store(&this->shutdownEvent, std::make_shared<AutoResetEvent>(false));
}

void ApplicationShutdownState::ReleaseShutdownEvent()
{
    std::atomic_store(&this->shutdownEvent, std::shared_ptr<AutoResetEvent>());
}

} // namespace Kiv::System::Acf::Internal
