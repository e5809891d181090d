#pragma once

#include <cstdint>
#include <list>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
{

namespace Shared
{
struct VariableInfo;
}

// Where each variable of a buffer lies in the buffer's data. Names are
// compared byte-wise with the stored names.
class IDataLayout
{
public:
    virtual ~IDataLayout() = default;

    virtual std::uint32_t GetMemorySize() const = 0;
    // KeyNotFoundException "GetVariableInfo: Variable '<name>' does not exist."
    // for an unknown name, as GetVariableBitOffset and GetVariableInfo.
    virtual std::uint32_t GetVariableOffset(const char* name) const = 0;
    virtual bool TryGetVariableOffset(const char* name, std::uint32_t& offset) const = 0;
    virtual std::uint8_t GetVariableBitOffset(const char* name) const = 0;
    virtual const Shared::VariableInfo& GetVariableInfo(const char* name) const = 0;
    // The stored names in ascending byte order; valid while the layout exists.
    virtual std::list<const char*> GetVariableNames() const = 0;
    // Places the variables and closes the layout.
    virtual void Complete() = 0;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
