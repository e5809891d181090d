#pragma once

#include "Kiv/System/Rsc/Services/RscType.hpp"

#include <cstdint>

namespace Kiv::System::Rsc::Services::Internal
{

// What array readers and writers know alike about the type of their
// elements: which types an array may announce, when elements may be moved one
// by one, and where an array object element keeps the type of its own
// elements.
class RscArrayElementType
{
public:
    RscArrayElementType() = delete;

    // The element type unless it is None, which raises ArgumentException ("arrayElementType").
    static RscType Checked(RscType elementType);

    // Single elements are moved only in one dimension of primitive elements
    // (IsRscPrimitive); InvalidOperationException otherwise.
    static void CheckSingleElements(RscType elementType, std::uint32_t dimensions);

    // An array object element is the memory of an RscArrayInformation, whose
    // element type travels behind the object's type byte.
    static RscType GetOfArrayObject(const void* element) noexcept;
    static void SetOfArrayObject(void* element, RscType elementType) noexcept;
};

} // namespace Kiv::System::Rsc::Services::Internal
