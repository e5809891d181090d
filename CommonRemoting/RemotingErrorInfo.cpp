#include "CommonRemoting/RemotingErrorInfo.hpp"

#include "CommonRemoting/BinaryReader2.hpp"

namespace CommonRemoting
{

void RemotingErrorInfo::Reset()
{
    this->errorCode = 0;
    this->errorValue = 0;
    this->message[0] = 0;
    this->category[0] = 0;
}

void RemotingErrorInfo::ReadConfirmation(BinaryReader2& reader, bool readEnd)
{
    std::uint32_t value = 0;
    reader.ReadError(this->errorCode, this->category, sizeof(this->category), this->message, sizeof(this->message),
        value, readEnd);
    this->errorValue = static_cast<std::int32_t>(value);
}

} // namespace CommonRemoting
