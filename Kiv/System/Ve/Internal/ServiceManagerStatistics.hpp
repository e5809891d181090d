#pragma once

#include <atomic>
#include <cstdint>

namespace Kiv::System::Ve::Internal
{

// Counters of the service factory. The factory changes them under its table
// lock; readers (reports, test fixtures) may read without it, so the counter
// is atomic.
class ServiceManagerStatistics
{
public:
    ServiceManagerStatistics() = default;
    ServiceManagerStatistics(const ServiceManagerStatistics& other)
        : numOfObjects(other.numOfObjects.load(std::memory_order_relaxed))
        , totalMemory(other.totalMemory)
    {
    }
    ServiceManagerStatistics& operator=(const ServiceManagerStatistics& other)
    {
        this->numOfObjects.store(other.numOfObjects.load(std::memory_order_relaxed), std::memory_order_relaxed);
        this->totalMemory = other.totalMemory;
        return *this;
    }
    virtual ~ServiceManagerStatistics() = default;

    void IncrementNumOfObjects()
    {
        this->numOfObjects.fetch_add(1, std::memory_order_relaxed);
    }
    void DecrementNumOfObjects()
    {
        this->numOfObjects.fetch_sub(1, std::memory_order_relaxed);
    }

    // The number of service objects registered now (not a running total).
    std::uint32_t GetNumOfObjectsCreated() const
    {
        return this->numOfObjects.load(std::memory_order_relaxed);
    }
    std::uint32_t GetTotalMemory() const
    {
        return this->totalMemory;
    }

private:
    std::atomic<std::uint32_t> numOfObjects{0};
    std::uint32_t totalMemory = 0;
};

} // namespace Kiv::System::Ve::Internal
