#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayoutComparer.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayout.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"

#include <cstring>
#include <list>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
{

using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;

bool DataLayoutComparer::Compare(std::shared_ptr<IDataLayout> source, std::shared_ptr<IDataLayout> destination,
                                 std::vector<CopyItem>& items)
{
    // Both name lists come in ascending byte order, so one walk pairs them.
    const std::list<const char*> sourceNames = source->GetVariableNames();
    const std::list<const char*> destinationNames = destination->GetVariableNames();
    bool result = sourceNames.size() == destinationNames.size();
    const std::uint32_t destinationSize = destination->GetMemorySize();
    auto s = sourceNames.begin();
    auto d = destinationNames.begin();
    while (s != sourceNames.end() && d != destinationNames.end())
    {
        const int order = std::strcmp(*s, *d);
        if (order < 0)
        {
            result = false;
            ++s;
            continue;
        }
        if (order > 0)
        {
            result = false;
            ++d;
            continue;
        }
        const Shared::VariableInfo& from = source->GetVariableInfo(*s);
        const Shared::VariableInfo& to = destination->GetVariableInfo(*d);
        const std::uint32_t elementSize = ElementSize(from.dataType);
        if (from.bitOffset != to.bitOffset || elementSize != ElementSize(to.dataType) || from.count != to.count)
        {
            result = false;
        }
        else
        {
            if (from.offset != to.offset)
            {
                result = false;
            }
            const std::uint64_t length = std::uint64_t{elementSize} * from.count;
            if (length != 0)
            {
                if (std::uint64_t{to.offset} + length > destinationSize)
                {
                    LogFormat(LogLevel::Warning,
                              "Could not add copy change item. Incompatible lenght. DestOffset: {0}, Lenght: {1}, "
                              "Dest memory size: {2}",
                              to.offset, length, destinationSize);
                }
                else
                {
                    items.push_back(CopyItem{from.offset, to.offset, static_cast<std::uint32_t>(length)});
                }
            }
        }
        ++s;
        ++d;
    }
    items.shrink_to_fit();
    return result;
}

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
