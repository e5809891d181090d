#pragma once

#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Tests/RscWireTestSupport.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{

using Kiv::System::Rsc::Services::Tests::Bytes;
using Kiv::System::Rsc::Services::Tests::WireSettings;

inline WireSettings Tagged(bool tagging)
{
    WireSettings settings;
    settings.tagging = tagging;
    return settings;
}

// The bytes of a value as a struct argument: header (with tagging) and fields.
template <class T>
Bytes Encode(const T& value, bool tagging)
{
    return Kiv::System::Rsc::Services::Tests::Encode(
        Tagged(tagging), [&](Kiv::System::Rsc::Services::RscWriter& writer) { writer.Write(value); });
}

// Reads a value of T from bytes; throws what the reader throws.
template <class T>
T Decode(const Bytes& bytes, bool tagging, T value = T())
{
    Kiv::System::Rsc::Services::Tests::WireReader reader(bytes, Tagged(tagging));
    reader.Get().Read(value);
    return value;
}

template <class T>
T RoundTrip(const T& value, bool tagging)
{
    return Decode<T>(Encode(value, tagging), tagging);
}

} // namespace Kiv::Plc::Commons::Tests
