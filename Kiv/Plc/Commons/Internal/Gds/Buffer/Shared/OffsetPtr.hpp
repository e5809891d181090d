#pragma once

#include <boost/interprocess/offset_ptr.hpp>

#include <cstdint>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
{

// A pointer inside a shared segment, stored as the distance from its own
// address, so that every process may map the segment at its own address: 32
// bits on the device, pointer-wide on a 64-bit host, as the segment's own
// allocator. Only records inside the segment hold one; process-local objects
// hold plain pointers into their mapping.
template <class U>
using OffsetPtr = boost::interprocess::offset_ptr<U, std::intptr_t, std::uintptr_t>;

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
