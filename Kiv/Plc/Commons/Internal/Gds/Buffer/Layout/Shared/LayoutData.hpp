#pragma once

#include "Kiv/System/Commons/Ipc/SharedMemory.hpp"

#include <boost/container/map.hpp>
#include <boost/container/string.hpp>
#include <boost/interprocess/allocators/allocator.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout::Shared
{

// Where one variable lies in a buffer's data.
struct VariableInfo
{
    // The DataType code as recorded; only its low byte enters sizes.
    std::uint32_t dataType;
    // Elements (bytes for strings and structured variables).
    std::uint32_t count;
    std::uint32_t alignment;
    std::uint32_t offset;
    std::uint8_t bitOffset;
};

template <class U>
using SegmentAllocator =
    boost::interprocess::allocator<U, Kiv::System::Commons::Ipc::SharedMemory::SegmentManager>;

using VariableName = boost::container::basic_string<char, std::char_traits<char>, SegmentAllocator<char>>;

// Byte-wise order of names, also against plain text, so that a lookup needs no
// name in the segment.
struct NameLess
{
    using is_transparent = void;

    static std::string_view View(const VariableName& name) noexcept { return {name.data(), name.size()}; }
    static std::string_view View(std::string_view name) noexcept { return name; }

    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept
    {
        return View(a) < View(b);
    }
};

using VariableMap = boost::container::map<VariableName, VariableInfo, NameLess,
                                          SegmentAllocator<std::pair<const VariableName, VariableInfo>>>;

// A layout's record in the segment: the variables by name, the size of the
// data they describe and whether the layout is complete. Built by one thread
// before anyone reads it; read without a lock after that.
struct LayoutData
{
    explicit LayoutData(Kiv::System::Commons::Ipc::SharedMemory::SegmentManager* manager)
        : variables(SegmentAllocator<std::pair<const VariableName, VariableInfo>>(manager)), memorySize(0),
          readOnly(0)
    {
    }

    VariableMap variables;
    std::uint32_t memorySize;
    std::uint8_t readOnly;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout::Shared
