#pragma once

namespace Kiv::System::Commons::Configuration
{

class TicReader;
class TicSerializationContext;

// Everything that reads itself from a TIC document.
class ITicSerializable
{
public:
    virtual ~ITicSerializable() = default;
    virtual void ReadTic(TicReader& reader, TicSerializationContext& context) = 0;

protected:
    ITicSerializable() = default;
    ITicSerializable(const ITicSerializable&) = default;
    ITicSerializable& operator=(const ITicSerializable&) = default;
};

} // namespace Kiv::System::Commons::Configuration
