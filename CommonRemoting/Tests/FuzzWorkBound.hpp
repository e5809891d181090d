#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace CommonRemoting::Tests
{

// The work a fuzz harness lets a decoder do on one input: elements it visits,
// elements a decoded container holds. A decoder runs to its own bound, not to
// one of the harness; what it does must stay proportional to the bytes it was
// given, or an announced count (not backed by data) makes it spin or allocate.
// A step beyond the bound stops the fuzzer.
class FuzzWorkBound
{
public:
    // Steps per input byte: a packed element may take less than a byte.
    static constexpr std::size_t StepsPerByte = 8;
    // Steps that need no input at all (empty containers, the end of a read).
    static constexpr std::size_t Slack = 64;

    void Reset(std::size_t inputSize) noexcept
    {
        this->limit = StepsPerByte * inputSize + Slack;
        this->steps = 0;
    }

    void Step(std::size_t count = 1) noexcept
    {
        this->steps += count;
        if (this->steps > this->limit)
        {
            std::fprintf(stderr, "decoder work %zu exceeds %zu for this input\n", this->steps, this->limit);
            std::abort();
        }
    }

private:
    std::size_t limit = Slack;
    std::size_t steps = 0;
};

} // namespace CommonRemoting::Tests
