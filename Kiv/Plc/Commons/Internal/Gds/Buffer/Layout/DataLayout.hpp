#pragma once

#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/Plc/Commons/DataTypeEnum.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/IDataLayout.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/Shared/LayoutData.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/KeyNotFoundException.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <list>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
{

// A variable's data type with its element count.
using DataTypeCount = std::pair<DataType, std::uint32_t>;

// Bytes of one element of a recorded type: the size of its low byte.
inline std::uint32_t ElementSize(std::uint32_t dataType) noexcept
{
    return DataTypeEnum::LookupSize(static_cast<DataType>(dataType & 0xFFu));
}

// A process's view of a layout record in the segment of T. Any number of
// views may share one record; dropping a view frees nothing.
template <class T>
class DataLayout final : public IDataLayout
{
public:
    explicit DataLayout(Shared::LayoutData* record = nullptr) : record(record) {}
    ~DataLayout() override = default;

    // A new, empty record in T's segment (its bad_alloc when full).
    static Shared::LayoutData* CreateRecord()
    {
        auto* manager = T::GetInstance().GetSegmentManager();
        void* place = manager->allocate(sizeof(Shared::LayoutData));
        return new (place) Shared::LayoutData(manager);
    }

    // Returns the record with its variables to T's segment and clears the
    // pointer; nothing for a null pointer or when the segment is not mapped.
    static void DestroyRecord(Shared::LayoutData*& layoutData) noexcept
    {
        if (layoutData == nullptr || !T::IsCreated())
        {
            return;
        }
        layoutData->~LayoutData();
        T::GetInstance().GetSegmentManager()->deallocate(layoutData);
        layoutData = nullptr;
    }

    Shared::LayoutData* GetLayoutData() const noexcept { return this->record; }
    void SetLayoutData(Shared::LayoutData* layoutData) noexcept { this->record = layoutData; }

    std::uint32_t GetMemorySize() const override { return this->record->memorySize; }

    std::uint32_t GetVariableOffset(const char* name) const override { return Find(name).offset; }

    bool TryGetVariableOffset(const char* name, std::uint32_t& offset) const override
    {
        const auto at = this->record->variables.find(std::string_view(name));
        if (at == this->record->variables.end())
        {
            return false;
        }
        offset = at->second.offset;
        return true;
    }

    std::uint8_t GetVariableBitOffset(const char* name) const override { return Find(name).bitOffset; }

    const Shared::VariableInfo& GetVariableInfo(const char* name) const override { return Find(name); }

    std::list<const char*> GetVariableNames() const override
    {
        std::list<const char*> names;
        for (const auto& entry : this->record->variables)
        {
            names.push_back(entry.first.c_str());
        }
        return names;
    }

    // Sorted placement: largest alignment first, equal alignments by name
    // descending, no padding; then closes the layout and rounds its size up
    // to a multiple of 4.
    void Complete() override
    {
        std::vector<Shared::VariableInfo*> entries;
        std::vector<std::string_view> names;
        for (auto& entry : this->record->variables)
        {
            entries.push_back(&entry.second);
            names.emplace_back(entry.first.data(), entry.first.size());
        }
        std::vector<std::size_t> order(entries.size());
        for (std::size_t i = 0; i < order.size(); ++i)
        {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (entries[a]->alignment != entries[b]->alignment)
            {
                return entries[a]->alignment > entries[b]->alignment;
            }
            return names[a] > names[b];
        });
        std::uint64_t sum = 0;
        for (std::size_t i : order)
        {
            entries[i]->offset = static_cast<std::uint32_t>(sum);
            sum += std::uint64_t{ElementSize(entries[i]->dataType)} * entries[i]->count;
        }
        this->record->readOnly = 1;
        const std::uint64_t rounded = (std::uint64_t{this->record->memorySize} + 3) / 4 * 4;
        this->record->memorySize = CheckedSize(rounded);
    }

    void AppendVariable(const char* name, DataTypeCount type, std::uint32_t alignment)
    {
        if (this->record->readOnly != 0)
        {
            throw Kiv::System::Commons::InvalidOperationException(
                "Datalayout: Append variable '{0}' to is not allowed. Data layout is readonly.", name);
        }
        const std::uint64_t end = std::uint64_t{this->record->memorySize} +
                                  std::uint64_t{ElementSize(static_cast<std::uint32_t>(type.first))} * type.second;
        const std::uint32_t newSize = CheckedSize(end);
        const Shared::VariableInfo info{static_cast<std::uint32_t>(type.first), type.second, alignment,
                                        this->record->memorySize, 0};
        if (!Insert(name, info))
        {
            throw Kiv::System::Commons::ArgumentException("Datalayout: Variable '{0}' already exists!", name);
        }
        this->record->memorySize = newSize;
    }

    // bitOffset above 7 is refused: it indexes an 8-entry bit mask.
    void InsertVariable(const char* name, DataTypeCount type, std::uint32_t alignment, std::uint32_t offset,
                        std::uint8_t bitOffset)
    {
        if (this->record->readOnly != 0)
        {
            throw Kiv::System::Commons::InvalidOperationException("{0}: InsertVariable '{1}' is not allowed.",
                                                                  "InsertVariable", name);
        }
        if (bitOffset > 7)
        {
            throw Kiv::System::Commons::ArgumentOutOfRangeException(
                Kiv::System::Commons::ArgumentOutOfRangeException::defaultMessage, "bitOffset", bitOffset);
        }
        const std::uint64_t end =
            std::uint64_t{offset} + std::uint64_t{ElementSize(static_cast<std::uint32_t>(type.first))} * type.second;
        const std::uint32_t checkedEnd = CheckedSize(end);
        const Shared::VariableInfo info{static_cast<std::uint32_t>(type.first), type.second, alignment, offset,
                                        bitOffset};
        if (!Insert(name, info))
        {
            throw Kiv::System::Commons::ArgumentException("{0}: Variable '{1}' already exists!", "InsertVariable",
                                                          name);
        }
        this->record->memorySize = std::max(this->record->memorySize, checkedEnd);
    }

private:
    const Shared::VariableInfo& Find(const char* name) const
    {
        const auto at = this->record->variables.find(std::string_view(name));
        if (at == this->record->variables.end())
        {
            throw Kiv::System::Commons::KeyNotFoundException("{0}: Variable '{1}' does not exist.", "GetVariableInfo",
                                                             name);
        }
        return at->second;
    }

    bool Insert(const char* name, const Shared::VariableInfo& info)
    {
        auto& variables = this->record->variables;
        if (variables.find(std::string_view(name)) != variables.end())
        {
            return false;
        }
        variables.emplace(Shared::VariableName(name, variables.get_allocator()), info);
        return true;
    }

    // Sizes come from configured counts: a layout beyond 32 bits is refused.
    static std::uint32_t CheckedSize(std::uint64_t size)
    {
        if (size > std::numeric_limits<std::uint32_t>::max())
        {
            throw Kiv::System::Commons::ArgumentOutOfRangeException(
                Kiv::System::Commons::ArgumentOutOfRangeException::defaultMessage, "memorySize", size);
        }
        return static_cast<std::uint32_t>(size);
    }

    // A plain pointer into this process's mapping.
    Shared::LayoutData* record;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
