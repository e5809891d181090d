#pragma once

#include <cstdint>

namespace Kiv::System::Rsc::Services
{

// Gives the elements of a received enumerator parameter one by one.
template <class T>
class IRscReadEnumerator
{
public:
    virtual ~IRscReadEnumerator() = default;

    // The array length of an array enumerator; 0 for a standard one.
    virtual std::uint32_t BeginRead() = 0;
    // False once the enumerator has no further element.
    virtual bool ReadNext(T& element) = 0;
    virtual void EndRead() = 0;
};

} // namespace Kiv::System::Rsc::Services
