#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/IGdsBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayout.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferBase.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"

#include <cstdint>
#include <memory>
#include <utility>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

// The process-local object of a buffer whose shared part lies in the segment
// of T. An owner (made by the factory) frees the shared part when it goes;
// an object attached to an existing shared part frees nothing.
template <class T>
class BufferBase : public IGdsBuffer
{
public:
    ~BufferBase() override = default;

    // The shared part in this process's mapping, or null when none was made.
    virtual Shared::BufferBase<T>* GetSharedBuffer() const = 0;

    bool IsOwner() const noexcept { return this->isOwner; }

    std::shared_ptr<Layout::IDataLayout> GetDataLayout() const override { return this->dataLayout; }

    // The record of the layout given, when it lies in T's segment.
    static Layout::Shared::LayoutData* RecordOf(const std::shared_ptr<Layout::IDataLayout>& layout) noexcept
    {
        auto* own = dynamic_cast<Layout::DataLayout<T>*>(layout.get());
        return own != nullptr ? own->GetLayoutData() : nullptr;
    }

    // A view of the layout record that a shared part names, or none.
    static std::shared_ptr<Layout::IDataLayout> ViewOf(Layout::Shared::LayoutData* record)
    {
        return record != nullptr ? std::make_shared<Layout::DataLayout<T>>(record) : nullptr;
    }

protected:
    BufferBase(bool isOwner, std::shared_ptr<Layout::IDataLayout> layout)
        : isOwner(isOwner), dataLayout(std::move(layout))
    {
    }

    // Returns a block to T's segment; nothing when this process no longer
    // maps it (the segment and its content are gone for it anyway).
    static void Deallocate(void* block) noexcept
    {
        if (block != nullptr && T::IsCreated())
        {
            T::GetInstance().GetSegmentManager()->deallocate(block);
        }
    }

    // Allocates bytes from T's segment; boost::interprocess::bad_alloc when
    // it is full.
    static void* Allocate(std::uint64_t bytes)
    {
        return T::GetInstance().GetSegmentManager()->allocate(static_cast<std::size_t>(bytes));
    }

    // For an owner: takes the shared part's identifiers out of T's tables
    // (T::ReleasingSharedPart), so that nobody finds the part any more, then
    // returns it and the layout record to the segment. Never throws: a
    // failure is logged with failureFormat and the exception's text.
    void FreeSharedPart(void* part, void* secondBlock, const char* failureFormat) noexcept
    {
        try
        {
            if (T::IsCreated())
            {
                T::ReleasingSharedPart(part);
            }
            Deallocate(secondBlock);
            Deallocate(part);
            ReleaseLayoutRecord();
        }
        catch (const Kiv::Exception& e)
        {
            Kiv::System::Commons::Diagnostics::Logging::LogFormat(
                Kiv::System::Commons::Diagnostics::Logging::LogLevel::Error, failureFormat, e.GetMessage());
        }
    }

    // For an owner that frees its shared part: the layout record goes with it.
    void ReleaseLayoutRecord() noexcept
    {
        auto* own = dynamic_cast<Layout::DataLayout<T>*>(this->dataLayout.get());
        if (own != nullptr)
        {
            Layout::Shared::LayoutData* record = own->GetLayoutData();
            Layout::DataLayout<T>::DestroyRecord(record);
            own->SetLayoutData(record);
        }
    }

    bool isOwner;
    std::shared_ptr<Layout::IDataLayout> dataLayout;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
