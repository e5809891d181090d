#include "Kiv/System/Rsc/Services/Internal/RscArrayElementType.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Services/RscArrayInformation.hpp"
#include "Kiv/System/Rsc/Services/RscTypeTraits.hpp"

#include <cstddef>
#include <cstring>

namespace Kiv::System::Rsc::Services::Internal
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::InvalidOperationException;

RscType RscArrayElementType::Checked(RscType elementType)
{
    if (elementType == RscType::None)
    {
        throw ArgumentException(ArgumentException::defaultMessage, "arrayElementType", elementType);
    }
    return elementType;
}

void RscArrayElementType::CheckSingleElements(RscType elementType, std::uint32_t dimensions)
{
    if (dimensions > 1)
    {
        throw InvalidOperationException("This element contains subarrays, please use ReadNextArray instead");
    }
    if (!IsRscPrimitive(elementType))
    {
        throw InvalidOperationException("This method can only be used with primitve Types");
    }
}

RscType RscArrayElementType::GetOfArrayObject(const void* element) noexcept
{
    // The caller's memory need not be aligned for the structure: bytes only.
    RscType elementType;
    std::memcpy(&elementType, static_cast<const std::uint8_t*>(element) + offsetof(RscArrayInformation, elementType),
        sizeof(elementType));
    return elementType;
}

void RscArrayElementType::SetOfArrayObject(void* element, RscType elementType) noexcept
{
    std::memcpy(static_cast<std::uint8_t*>(element) + offsetof(RscArrayInformation, elementType), &elementType,
        sizeof(elementType));
}

} // namespace Kiv::System::Rsc::Services::Internal
