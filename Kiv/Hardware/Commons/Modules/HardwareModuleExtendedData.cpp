#include "Kiv/Hardware/Commons/Modules/HardwareModuleExtendedData.hpp"

#include "Kiv/System/Commons/ArgumentNullException.hpp"

namespace Kiv::Hardware::Commons::Modules
{

void HardwareModuleExtendedData::SetLibraryPointer(const Internal::SharedModuleLibrary* pointer)
{
    if (pointer == nullptr)
    {
        throw System::Commons::ArgumentNullException("libraryPointer");
    }
    this->libraryPointer = pointer;
}

const Internal::SharedModuleLibrary* HardwareModuleExtendedData::GetLibraryPointer() const
{
    if (this->libraryPointer == nullptr)
    {
        throw System::Commons::ArgumentNullException("libraryPointer");
    }
    return this->libraryPointer;
}

} // namespace Kiv::Hardware::Commons::Modules
