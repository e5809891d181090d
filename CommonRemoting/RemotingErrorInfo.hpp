#pragma once

#include <cstdint>

namespace CommonRemoting
{

class RemotingContext;

// The error state of a client call: the error body's code, the detail value of
// its object array (else 0), its message and category.
struct RemotingErrorInfo
{
    std::int32_t errorCode = 0;
    std::int32_t errorValue = 0;
    char message[255] = {};
    char category[255] = {};

    void Reset();
    // Reads an error body with the context's reader (with readEnd, also its end tag).
    void ReadConfirmation(RemotingContext& context, bool readEnd);
    // errorValue when it is not 0, else errorCode.
    std::int32_t GetEffectiveCode() const noexcept { return this->errorValue != 0 ? this->errorValue : this->errorCode; }
};

} // namespace CommonRemoting
