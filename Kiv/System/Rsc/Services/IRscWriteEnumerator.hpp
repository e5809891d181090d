#pragma once

#include <cstdint>

namespace Kiv::System::Rsc::Services
{

// Hands the elements of an enumerator parameter to the call that sends them.
template <class T>
class IRscWriteEnumerator
{
public:
    virtual ~IRscWriteEnumerator() = default;

    // A standard enumerator begins without a length.
    virtual void BeginWrite() = 0;
    // An array enumerator begins with its exact length.
    virtual void BeginWrite(std::uint32_t length) = 0;
    virtual void WriteNext(const T& element) = 0;
    virtual void EndWrite() = 0;
};

} // namespace Kiv::System::Rsc::Services
