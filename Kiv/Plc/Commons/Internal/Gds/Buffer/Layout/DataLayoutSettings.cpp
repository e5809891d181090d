#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayoutSettings.hpp"

#include "Kiv/System/Commons/KeyNotFoundException.hpp"

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
{

bool DataLayoutSettings::TryGetExplicitVarOffsets(const Kiv::BasicString<char>& name,
                                                  const VariableOffsets*& offsets) const
{
    const auto at = ExplicitOffsets.find(name);
    if (at == ExplicitOffsets.end())
    {
        return false;
    }
    offsets = &at->second;
    return true;
}

const DataLayoutSettings::VariableOffsets& DataLayoutSettings::GetExplicitVarOffsets(
    const Kiv::BasicString<char>& name) const
{
    const auto at = ExplicitOffsets.find(name);
    if (at == ExplicitOffsets.end())
    {
        throw Kiv::System::Commons::KeyNotFoundException("{0}: Could not find explicit offsets of Port '{1}'.",
                                                         "GetExplicitVarOffsets", name);
    }
    return at->second;
}

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
