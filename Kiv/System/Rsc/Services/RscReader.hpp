#pragma once

#include "Kiv/System/Rsc/Services/RemotingReader.hpp"
#include "Kiv/System/Security/SecurityToken.hpp"

#include <type_traits>

namespace CommonRemoting
{
class BinaryReader2;
}

namespace Kiv::System::Rsc::Services
{

class RscClientContext;
class RscStreamAdapter;
template <class T>
struct RscCodec;

// The reading side of one call as generated code and serializable types see
// it: the RemotingReader of the call and the typed codecs (RscCodec.hpp) on top
// of it. Created by the call contexts; lives as long as one call.
class RscReader
{
public:
    // clientContext: set for a client call, null on the server side.
    explicit RscReader(CommonRemoting::BinaryReader2& reader, RscClientContext* clientContext = nullptr)
        : remotingReader(reader, *this, clientContext)
    {
    }
    RscReader(const RscReader&) = delete;
    RscReader& operator=(const RscReader&) = delete;

    RemotingReader& GetRemotingReader() noexcept { return remotingReader; }
    bool HasDataTagging() const { return remotingReader.HasDataTagging(); }

    // One value in the form of its parameter type (needs RscCodec.hpp).
    template <class T>
    void Read(T& value)
    {
        RscCodec<T>::Read(*this, value);
    }
    template <class T>
    T Read()
    {
        T value{};
        Read(value);
        return value;
    }
    // Tag 39, then the untagged token form.
    Kiv::System::Security::SecurityToken ReadSecurityToken()
    {
        Kiv::System::Security::SecurityToken token = 0;
        remotingReader.ReadSecurityToken(token, true);
        return token;
    }
    // The received stream into the adapter (its Commons stream, or its RSC
    // stream for passing on).
    void ReadStream(RscStreamAdapter& adapter);

private:
    RemotingReader remotingReader;
};

} // namespace Kiv::System::Rsc::Services
