#include "Kiv/System/Commons/Chrono/TimerElapsedEvent.hpp"

#include "Kiv/Exception.hpp"

namespace Kiv::System::Commons::Chrono
{

void TimerElapsedEvent::Add(const Delegate& handler)
{
    if (!handler.IsValid())
    {
        throw Kiv::Exception("As argument passed delegate is not valid.");
    }
    if (handler.IsLambda())
    {
        throw Kiv::Exception("Lambda delegates are not supported by events.");
    }
    this->subscribers.AddFront(handler);
}

void TimerElapsedEvent::Remove(const Delegate& handler)
{
    if (!handler.IsValid())
    {
        return;
    }
    this->subscribers.RemoveIf([&handler](const Delegate& entry) { return entry == handler; });
}

} // namespace Kiv::System::Commons::Chrono
