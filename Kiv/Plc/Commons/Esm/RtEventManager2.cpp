#include "Kiv/Plc/Commons/Esm/RtEventManager2.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/TypeName.hpp"

namespace Kiv::Plc::Commons::Esm
{

RtEventManager2::RtEventManager2(std::uint32_t segmentSize)
{
    // Checked before the stale name is unlinked: a second owner in this
    // process must not unlink the segment that the first one serves.
    if (RtEventManagerSharedData::IsCreated())
    {
        throw Kiv::Exception("AppDomain Singleton instance of type '{0}' was created yet!",
                             Kiv::TypeName<RtEventManagerSharedData>());
    }
    RtEventManagerSharedData::CreateAndGetInstance(segmentSize);
}

RtEventManager2::~RtEventManager2()
{
    RtEventManagerSharedData::ReleaseInstance(true);
}

} // namespace Kiv::Plc::Commons::Esm
