#pragma once

#include <cstdint>

// Bounded copies and lengths of zero-terminated character arrays of fixed
// capacity, over safeclib. A violated constraint (a null pointer, a zero or too
// large size, a destination that is too small, overlapping areas) raises
// Kiv::Exception "Error during secure string operation: "<library message>"";
// the destination then holds what the library left there.
namespace Kiv
{

// The length of the text, at most maxLength.
std::uint32_t SecureStrnlen(const char* text, std::uint32_t maxLength);

// True for a null pointer (without asking the library) or an empty text.
bool SecureStrIsNullOrEmpty(const char* text, std::uint32_t maxLength);

// Copies the source with its terminator.
void SecureStrcpy(char* destination, std::uint32_t destinationCapacity, const char* source);

// Copies at most count characters and terminates the destination.
void SecureStrncpy(char* destination, std::uint32_t destinationCapacity, const char* source, std::uint32_t count);

} // namespace Kiv
