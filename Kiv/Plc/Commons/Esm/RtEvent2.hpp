#pragma once

#include <boost/interprocess/offset_ptr.hpp>

#include <atomic>
#include <cstdint>

#include "Kiv/System/Commons/Ipc/AutoResetEvent2.hpp"

namespace Kiv::Plc::Commons::Esm
{

class RtEventManagerSharedData;

// A named real-time event of the second version, in the events' segment: the
// protocol of RtEvent over two process-shared auto-reset events (mutexes
// with priority inheritance, time-outs on the monotonic clock). A Set without
// a waiting subscriber leaves one pending signal however often it comes.
//
// The handle holds a segment-relative pointer to its implementation block,
// allocated from the segment, so every process that maps the segment reaches
// it. Constructed and destroyed by the registry (RtEventManager2) in the
// process that owns the segment; the errors of AutoResetEvent2 propagate as
// InvalidOperationException.
class RtEvent2
{
public:
    static constexpr const char* ObjectNamePrefix = "RtEvent2$";

    struct Impl
    {
        Kiv::System::Commons::Ipc::AutoResetEvent2 setEvent{false};
        Kiv::System::Commons::Ipc::AutoResetEvent2 doneEvent{false};
        std::atomic<bool> subscriberReady{false};

        void Set();
        void Done();
        bool WaitOne(std::uint32_t timeout, bool markSubscriberReady);
        bool SetAndWaitOne(std::uint32_t timeout);
    };

    // Needs the process's RtEventManagerSharedData (the AppDomain singleton
    // error otherwise); the allocator's bad_alloc when the segment is full.
    RtEvent2();
    // Only in the constructing process.
    ~RtEvent2();

    RtEvent2(const RtEvent2&) = delete;
    RtEvent2& operator=(const RtEvent2&) = delete;

    void Set()
    {
        this->impl->Set();
    }

    void Done()
    {
        this->impl->Done();
    }

    // 0 waits without limit; any other value is a limit in milliseconds.
    bool WaitOne(std::uint32_t timeout, bool markSubscriberReady)
    {
        return this->impl->WaitOne(timeout, markSubscriberReady);
    }

    bool SetAndWaitOne(std::uint32_t timeout)
    {
        return this->impl->SetAndWaitOne(timeout);
    }

    void SetSubscriberReady(bool ready)
    {
        this->impl->subscriberReady.store(ready);
    }

    bool IsSubscriberReady() const
    {
        return this->impl->subscriberReady.load();
    }

private:
    // The creating process's handle of the segment.
    RtEventManagerSharedData* sharedData;
    boost::interprocess::offset_ptr<Impl> impl;
};

} // namespace Kiv::Plc::Commons::Esm
