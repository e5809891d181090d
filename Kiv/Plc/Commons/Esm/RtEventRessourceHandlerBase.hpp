#pragma once

#include <string>

#include <boost/interprocess/offset_ptr.hpp>

namespace Kiv::Plc::Commons::Esm
{

// One reference of an event task or a task-event handler to a named event
// of the owning process's registry (Manager: RtEventManager or
// RtEventManager2), held for the handler's life. The manager must outlive
// the handler.
template <class Event, class Manager>
class RtEventRessourceHandlerBase
{
public:
    // The manager's AppDomain singleton error when the process has none.
    explicit RtEventRessourceHandlerBase(const std::string& name)
        : manager(&Manager::GetInstance())
        , name(name)
        , event(manager->GetOrCreateEvent(name))
    {
    }

    // Releases a publisher that waits in SetAndWaitOne on the event, then
    // gives the reference back.
    ~RtEventRessourceHandlerBase()
    {
        if (this->event)
        {
            this->event->Done();
            this->manager->DestroyEvent(this->name);
            this->event = nullptr;
        }
    }

    RtEventRessourceHandlerBase(const RtEventRessourceHandlerBase&) = delete;
    RtEventRessourceHandlerBase& operator=(const RtEventRessourceHandlerBase&) = delete;

    boost::interprocess::offset_ptr<Event> GetRtEvent() const
    {
        return this->event;
    }

private:
    Manager* manager;
    std::string name;
    boost::interprocess::offset_ptr<Event> event;
};

} // namespace Kiv::Plc::Commons::Esm
