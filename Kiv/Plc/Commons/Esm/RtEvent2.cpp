#include "Kiv/Plc/Commons/Esm/RtEvent2.hpp"

#include <cstring>
#include <new>

#include "Kiv/Plc/Commons/Esm/RtEventManagerSharedData.hpp"

namespace Kiv::Plc::Commons::Esm
{

void RtEvent2::Impl::Set()
{
    this->doneEvent.Reset();
    this->setEvent.Set();
}

void RtEvent2::Impl::Done()
{
    this->doneEvent.Set();
}

bool RtEvent2::Impl::WaitOne(std::uint32_t timeout, bool markSubscriberReady)
{
    if (markSubscriberReady)
    {
        this->subscriberReady.store(true);
    }
    return this->setEvent.WaitOne(timeout);
}

bool RtEvent2::Impl::SetAndWaitOne(std::uint32_t timeout)
{
    if (!this->subscriberReady.load())
    {
        return false;
    }
    this->Set();
    return this->doneEvent.WaitOne(timeout);
}

RtEvent2::RtEvent2() : sharedData(&RtEventManagerSharedData::GetInstance())
{
    auto* manager = this->sharedData->GetSegmentManager();
    void* block = manager->allocate(sizeof(Impl));
    std::memset(block, 0, sizeof(Impl));
    try
    {
        this->impl = new (block) Impl();
    }
    catch (...)
    {
        manager->deallocate(block);
        throw;
    }
}

RtEvent2::~RtEvent2()
{
    Impl* const block = this->impl.get();
    block->~Impl();
    this->sharedData->GetSegmentManager()->deallocate(block);
}

} // namespace Kiv::Plc::Commons::Esm
