#pragma once

#include "Kiv/BasicString.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Kiv::System::Commons::Validation
{

// The reasons why values failed their rules, in the order the rules added
// them. The caller owns it and hands it to every Test; rules only append. Not
// synchronised: one caller fills it.
class TestFailureMessages
{
public:
    void Add(String message) { this->messages.push_back(std::move(message)); }

    const std::vector<String>& GetMessages() const noexcept { return this->messages; }
    std::size_t GetCount() const noexcept { return this->messages.size(); }
    bool IsEmpty() const noexcept { return this->messages.empty(); }
    void Clear() noexcept { this->messages.clear(); }

    // The messages joined by line feeds, each right-aligned in a field of width
    // characters padded with fill (a longer message is written unchanged).
    // No messages give an empty String.
    String ToString(std::uint32_t width, char fill) const;

private:
    std::vector<String> messages;
};

} // namespace Kiv::System::Commons::Validation
