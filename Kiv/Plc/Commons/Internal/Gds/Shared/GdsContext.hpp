#pragma once

#include "Kiv/System/Commons/Ipc/SharedMemory.hpp"

#include <boost/container/list.hpp>
#include <boost/container/map.hpp>
#include <boost/container/set.hpp>
#include <boost/container/string.hpp>
#include <boost/interprocess/allocators/allocator.hpp>

#include <functional>
#include <string>
#include <utility>

namespace Kiv::Plc::Commons::Internal::Gds::Shared
{

template <class U>
using ContextAllocator =
    boost::interprocess::allocator<U, Kiv::System::Commons::Ipc::SharedMemory::SegmentManager>;
using ContextString = boost::container::basic_string<char, std::char_traits<char>, ContextAllocator<char>>;
using ContextStringSet = boost::container::set<ContextString, std::less<ContextString>, ContextAllocator<ContextString>>;
using ContextComponentMap = boost::container::map<ContextString, bool, std::less<ContextString>,
                                                  ContextAllocator<std::pair<const ContextString, bool>>>;

// A connector that connection building refused or skipped, with the reason.
struct ConnectorConfigInfo
{
    ContextString startPort;
    ContextString endPort;
    ContextString reason;
};

using ConnectorConfigInfoList = boost::container::list<ConnectorConfigInfo, ContextAllocator<ConnectorConfigInfo>>;

// The scratch record of one run of connection building, in the segment of T
// so that the proxies of other processes see it.
template <class T>
struct GdsContext
{
    explicit GdsContext(Kiv::System::Commons::Ipc::SharedMemory::SegmentManager* manager, bool useBackgroundDomain)
        : connectedProgramPorts(ContextAllocator<ContextString>(manager)),
          connectedInPorts(ContextAllocator<ContextString>(manager)),
          connectedFbOutputs(ContextAllocator<ContextString>(manager)),
          connectedPointerPorts(ContextAllocator<ContextString>(manager)),
          connectedComponents(ContextAllocator<std::pair<const ContextString, bool>>(manager)),
          optionalComponents(ContextAllocator<ContextString>(manager)),
          invalidConnectorInfos(ContextAllocator<ConnectorConfigInfo>(manager)),
          ignoredConnectorInfos(ContextAllocator<ConnectorConfigInfo>(manager)),
          useBackgroundDomain(useBackgroundDomain)
    {
    }

    ContextStringSet connectedProgramPorts;
    ContextStringSet connectedInPorts;
    ContextStringSet connectedFbOutputs;
    ContextStringSet connectedPointerPorts;
    ContextComponentMap connectedComponents;
    ContextStringSet optionalComponents;
    ConnectorConfigInfoList invalidConnectorInfos;
    ConnectorConfigInfoList ignoredConnectorInfos;
    bool useBackgroundDomain;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Shared
