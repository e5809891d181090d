#pragma once

#include <boost/interprocess/offset_ptr.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManagerSharedData.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

namespace Kiv::Plc::Commons::Esm
{

// An event of the owning process's registry and the references handed out
// for it in this process.
template <class Event>
struct RtEventRegistryEntry
{
    boost::interprocess::offset_ptr<Event> event;
    std::int32_t useCount = 0;
};

// The per-process registry of the events of one version (Event: RtEvent or
// RtEvent2) in the process that owns them: the common part of RtEventManager
// and RtEventManager2 (Owner), each an AppDomain singleton with its own class
// logger.
//
// Events are named objects of the segment, "<Event::ObjectNamePrefix><name>".
// The registry counts the references of this process. When the last one is
// released the registry forgets the event but the object stays in the
// segment while the segment lives: users in other processes (bus masters,
// through proxies) may still hold or wait on it. Creating the name again
// takes up that object.
//
// registry is guarded by lock (recursive: GetOrCreateEvent calls the
// overridable GetEvent under it). The segment's index and allocator have the
// segment's own process-shared lock.
template <class Event, class Owner, class Interface>
class RtEventManagerBase : public Interface,
                           public Kiv::AppDomainSingleton<Owner>,
                           private Kiv::System::Commons::Diagnostics::Logging::Loggable<Owner>
{
public:
    using Entry = RtEventRegistryEntry<Event>;

    // Takes a reference of a registered name; null for another name.
    boost::interprocess::offset_ptr<Event> GetEvent(const std::string& name) override
    {
        const std::lock_guard<std::recursive_mutex> guard(this->lock);
        const auto position = this->registry.find(name);
        if (position == this->registry.end())
        {
            return nullptr;
        }
        ++position->second.useCount;
        return position->second.event;
    }

    // Whether the registry holds the name; takes no reference.
    bool HasEvent(const std::string& name) override
    {
        const std::lock_guard<std::recursive_mutex> guard(this->lock);
        return this->registry.count(name) != 0;
    }

    // Null when the name is registered already; the segment's errors (no
    // segment, no room) otherwise.
    boost::interprocess::offset_ptr<Event> CreateEvent(const std::string& name)
    {
        const std::lock_guard<std::recursive_mutex> guard(this->lock);
        if (this->registry.count(name) != 0)
        {
            return nullptr;
        }
        RtEventManagerSharedData& sharedData = RtEventManagerSharedData::GetInstance();
        const std::string objectName = std::string(Event::ObjectNamePrefix) + name;
        Event* const event = sharedData.GetSegmentManager()->template find_or_construct<Event>(objectName.c_str())();
        this->registry[name] = Entry{event, 1};
        Log("Event '{0}' created.", name);
        return event;
    }

    // GetEvent (as the owner may redirect it), else CreateEvent.
    boost::interprocess::offset_ptr<Event> GetOrCreateEvent(const std::string& name)
    {
        const std::lock_guard<std::recursive_mutex> guard(this->lock);
        boost::interprocess::offset_ptr<Event> event = this->GetEvent(name);
        return event ? event : this->CreateEvent(name);
    }

    // Releases one reference; the last one makes the registry forget the name.
    void DestroyEvent(const std::string& name)
    {
        const std::lock_guard<std::recursive_mutex> guard(this->lock);
        const auto position = this->registry.find(name);
        if (position == this->registry.end())
        {
            return;
        }
        if (position->second.useCount-- != 1)
        {
            return;
        }
        Log("Destroy event '{0}'.", name);
        this->registry.erase(position);
        Log("Event '{0}' destroyed.", name);
    }

    // The count of the references of a registered name, 0 for another name.
    std::int32_t GetUseCount(const std::string& name)
    {
        const std::lock_guard<std::recursive_mutex> guard(this->lock);
        const auto position = this->registry.find(name);
        return position == this->registry.end() ? 0 : position->second.useCount;
    }

protected:
    RtEventManagerBase() = default;
    // Forgets the registry; the events stay in the segment.
    ~RtEventManagerBase() override = default;

private:
    static void Log(const char* format, const std::string& name)
    {
        using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
        using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
        LogFormat(Kiv::System::Commons::Diagnostics::Logging::Loggable<Owner>::GetLog(), LogLevel::Debug, format, name);
    }

    std::recursive_mutex lock;
    std::map<std::string, Entry> registry;
};

// The event of that name in the segment, or null; for the proxies, which keep
// no registry.
template <class Event>
boost::interprocess::offset_ptr<Event> FindRtEventInSegment(const std::string& name)
{
    const std::string objectName = std::string(Event::ObjectNamePrefix) + name;
    return RtEventManagerSharedData::GetInstance().GetSegmentManager()->template find<Event>(objectName.c_str()).first;
}

} // namespace Kiv::Plc::Commons::Esm
