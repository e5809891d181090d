#pragma once

#include "Kiv/BasicString.hpp"

#include <cstddef>

namespace Kiv::System::Commons::Security::Internal
{

// Decides which names the identity and trust store providers accept. A name
// becomes a directory below a configured folder, so it must be one path
// component that cannot climb out of that folder nor hide itself:
//  - 1 to 63 bytes;
//  - not beginning with "." (refuses ".", ".." and hidden directories);
//  - no "/", "\", line feed or carriage return.
// Every other byte is allowed (bytes, no character set is decoded).
//
// The rules are built once, on first use, under the language's thread-safe
// static initialisation, and only read afterwards: any thread may call.
class StoreNameSanitizer
{
public:
    static constexpr std::size_t MaxStoreNameLength = 63;

    StoreNameSanitizer() = delete;

    // True when the name is allowed; logs nothing.
    static bool CheckStoreName(const String& storeName);
};

} // namespace Kiv::System::Commons::Security::Internal
