#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/IEnumerator.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"

#include <memory>

namespace Kiv::Plc::Commons::Meta
{

// The root variables that one component publishes.
class IDataInfoProvider
{
public:
    using RootsEnumerator = std::shared_ptr<Kiv::IEnumerator<const DataInfo&>>;

    virtual ~IDataInfoProvider() = default;

    virtual RootsEnumerator GetRoots() = 0;
    // A copy of DataInfo::Empty when there is no root of that name.
    virtual DataInfo GetRoot(const String& localName) = 0;
};

} // namespace Kiv::Plc::Commons::Meta
