#include "CommonRemoting/RemotingSocketBase.hpp"

namespace CommonRemoting
{

RemotingSocketBase::~RemotingSocketBase() = default;

bool RemotingSocketBase::IsDown() const
{
    return this->down.load();
}

bool RemotingSocketBase::Record(std::int32_t nativeError, int& error)
{
    const RemotingSocketError mapped = MapErrorCode(nativeError);
    this->lastNativeError = nativeError;
    this->lastError = mapped;
    error = mapped;
    return mapped == NoError;
}

bool RemotingSocketBase::Record(std::int32_t nativeError)
{
    int ignored = 0;
    return Record(nativeError, ignored);
}

} // namespace CommonRemoting
