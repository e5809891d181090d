#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayoutKind.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"

#include <cstdint>
#include <map>
#include <unordered_map>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
{

// What a layout is built from: its kind, its variables and, for Explicit
// layouts, the configured offsets.
class DataLayoutSettings
{
public:
    struct VariableOffsets
    {
        std::uint32_t Offset = 0;
        std::uint8_t BitOffset = 0;
    };

    // A name that is there already changes nothing.
    void AddDataInfo(const Kiv::BasicString<char>& name, const Meta::DataInfo& info)
    {
        DataInfos.emplace(name, info);
    }
    void AddExplicitOffsets(const Kiv::BasicString<char>& name, const VariableOffsets& offsets)
    {
        ExplicitOffsets.emplace(name, offsets);
    }
    bool TryGetExplicitVarOffsets(const Kiv::BasicString<char>& name, const VariableOffsets*& offsets) const;
    // KeyNotFoundException "GetExplicitVarOffsets: Could not find explicit offsets of Port '<name>'.".
    const VariableOffsets& GetExplicitVarOffsets(const Kiv::BasicString<char>& name) const;

    DataLayoutKind LayoutKind = DataLayoutKind::None;
    std::unordered_map<Kiv::BasicString<char>, Meta::DataInfo> DataInfos;
    std::map<Kiv::BasicString<char>, VariableOffsets> ExplicitOffsets;
    bool UsePointerTypes = false;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
