// The Base64 entries of token records are outside text.
#include "Tools/overlaycrypt/TokenHelpers.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Tools::overlaycrypt;
    Bytes decoded = Base64Decode(std::string(reinterpret_cast<const char*>(data), size));
    if (!decoded.empty() && Base64Decode(Base64Encode(decoded)) != decoded)
    {
        std::abort();
    }
    return 0;
}
