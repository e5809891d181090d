#pragma once

namespace Kiv::System::Rsc::Services
{

class RscReader;
class RscWriter;

// A struct value of remote calls: its fields as tagged values in declaration
// order. An implementing type also has a static GetFieldCount() giving the
// number of its top-level values, which the struct header announces and the
// reading side checks.
class IRscSerializable
{
public:
    virtual ~IRscSerializable() = default;

    virtual void Serialize(RscWriter& writer) const = 0;
    virtual void Deserialize(RscReader& reader) = 0;
};

} // namespace Kiv::System::Rsc::Services
