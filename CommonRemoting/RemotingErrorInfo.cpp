#include "CommonRemoting/RemotingErrorInfo.hpp"

#include "CommonRemoting/RemotingContext.hpp"

namespace CommonRemoting
{

void RemotingErrorInfo::Reset()
{
    this->errorCode = 0;
    this->errorValue = 0;
    this->message[0] = 0;
    this->category[0] = 0;
}

void RemotingErrorInfo::ReadConfirmation(RemotingContext& context, bool readEnd)
{
    std::uint32_t value = 0;
    context.reader.ReadError(this->errorCode, this->category, sizeof(this->category), this->message, sizeof(this->message),
        value, readEnd);
    this->errorValue = static_cast<std::int32_t>(value);
}

} // namespace CommonRemoting
