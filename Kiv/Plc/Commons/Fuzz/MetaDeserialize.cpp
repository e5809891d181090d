// Reads arbitrary bytes as meta values of remote calls: type identifiers,
// dimensions, custom attributes, type infos, child type infos, data tags, data
// infos and data filters. The first byte picks the connection (bit 0 data
// tagging, bits 1-2 the protocol version); then each value is one selector
// byte and the value's bytes. Bad input must end in an abort of the
// connection or an exception of the system's family, never in a crash, a
// hang or an allocation sized by a count the bytes do not hold.
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/Tests/FuzzRemotingInput.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Plc/Commons/Meta/ArrayDimension.hpp"
#include "Kiv/Plc/Commons/Meta/ChildTypeInfo.hpp"
#include "Kiv/Plc/Commons/Meta/CustomAttribute.hpp"
#include "Kiv/Plc/Commons/Meta/DataFilter.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"
#include "Kiv/Plc/Commons/Meta/DataTag.hpp"
#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfo.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"

#include <cstddef>
#include <cstdint>

using namespace Kiv::Plc::Commons::Meta;
using namespace Kiv::System::Rsc::Services;

namespace
{
template <class T>
void ReadOne(RscReader& reader)
{
    T value;
    reader.Read(value);
}

void ReadValue(RscReader& reader, std::uint8_t selector)
{
    switch (selector % 8)
    {
    case 0:
        ReadOne<TypeIdentifier>(reader);
        break;
    case 1:
        ReadOne<ArrayDimension>(reader);
        break;
    case 2:
        ReadOne<CustomAttribute>(reader);
        break;
    case 3:
        ReadOne<TypeInfo>(reader);
        break;
    case 4:
        ReadOne<ChildTypeInfo>(reader);
        break;
    case 5:
        ReadOne<DataTag>(reader);
        break;
    case 6:
        ReadOne<DataInfo>(reader);
        break;
    default:
    {
        DataFilter filter;
        reader.Read(filter);
        // A filter read whole can be applied.
        (void)filter.IsValid(DataInfo::Empty, StandardAttribute::Retain);
        break;
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    CommonRemoting::Tests::FuzzRemotingInput input(data, size);
    CommonRemoting::RemotingContext& context = input.context;
    RscReader reader(context.reader);
    for (int value = 0; value < 32; ++value)
    {
        std::int32_t aborted = 0;
        try
        {
            aborted = context.Run([&] {
                const auto selector = static_cast<std::uint8_t>(reader.GetRemotingReader().ReadTag());
                ReadValue(reader, selector);
            });
        }
        catch (const RscException&)
        {
            break;
        }
        catch (const Kiv::Exception&)
        {
            // A refused value (too long a name, another object type): the next may follow.
            continue;
        }
        if (aborted != 0)
        {
            break;
        }
    }
    return 0;
}
