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
    this->lastNativeError = nativeError;
    this->lastError = MapErrorCode(nativeError);
    error = this->lastError;
    return this->lastError == NoError;
}

bool RemotingSocketBase::Record(std::int32_t nativeError)
{
    int ignored = 0;
    return Record(nativeError, ignored);
}

} // namespace CommonRemoting
