#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ITicSerializable.hpp"

#include <set>

namespace Kiv::System::Commons::Configuration
{

// Reads a links document, a flat sequence of "Arc" elements each linking two
// names ("from", "to"), into the set of every name that is linked.
class TicLinksConfiguration : public ITicSerializable
{
public:
    TicLinksConfiguration() = default;
    ~TicLinksConfiguration() override = default;

    // Leaves the enclosing end for the caller.
    void ReadTic(TicReader& reader, TicSerializationContext& context) override;

    std::set<Kiv::BasicString<char>> links;
};

} // namespace Kiv::System::Commons::Configuration
