#pragma once

#include "Kiv/System/Rsc/Services/RemotingWriter.hpp"
#include "Kiv/System/Security/SecurityToken.hpp"

#include <type_traits>

namespace CommonRemoting
{
class BinaryWriter2;
}

namespace Kiv::System::Rsc::Services
{

class RscClientContext;
class RscStreamAdapter;
template <class T>
struct RscCodec;

// The writing side of one call as generated code and serializable types see
// it: the RemotingWriter of the call and the typed codecs (RscCodec.hpp) on top
// of it. Created by the call contexts; lives as long as one call.
class RscWriter
{
public:
    // clientContext: set for a client call, null on the server side.
    explicit RscWriter(CommonRemoting::BinaryWriter2& writer, RscClientContext* clientContext = nullptr)
        : remotingWriter(writer, *this, clientContext)
    {
    }
    RscWriter(const RscWriter&) = delete;
    RscWriter& operator=(const RscWriter&) = delete;

    RemotingWriter& GetRemotingWriter() noexcept { return remotingWriter; }
    bool HasDataTagging() const { return remotingWriter.HasDataTagging(); }

    // One value in the form of its parameter type (needs RscCodec.hpp).
    template <class T>
    void Write(const T& value)
    {
        RscCodec<std::remove_cv_t<T>>::Write(*this, value);
    }
    // Tag 39, then the untagged token form.
    void WriteSecurityToken(Kiv::System::Security::SecurityToken token)
    {
        remotingWriter.WriteSecurityToken(token, true);
    }
    // The stream of the adapter (its Commons stream, or its RSC stream being passed on).
    void WriteStream(RscStreamAdapter& adapter);

private:
    RemotingWriter remotingWriter;
};

} // namespace Kiv::System::Rsc::Services
