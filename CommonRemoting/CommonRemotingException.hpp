#pragma once

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// The library's exception: an error code of the remoting protocol (0 when it
// carries only a message) and a text. Thrown by value, caught by reference.
class CommonRemotingException
{
public:
    CommonRemotingException(std::int32_t errorCode, std::string message)
        : errorCode(errorCode), message(std::move(message))
    {
    }
    explicit CommonRemotingException(std::string message) : CommonRemotingException(0, std::move(message)) {}

    std::int32_t GetErrorCode() const noexcept { return this->errorCode; }
    const std::string& GetMessage() const noexcept { return this->message; }

    std::string ToString() const;

private:
    std::int32_t errorCode;
    std::string message;
};

} // namespace CommonRemoting
