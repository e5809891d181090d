#pragma once

namespace Kiv::Hardware::Commons::Internal
{
class SharedModuleLibrary;
}

namespace Kiv::Hardware::Commons::Modules
{

// The link from a module back to the library that created it, set by the
// module library manager right after creation. Every module derives it (via
// HardwareModuleBase); a module without it cannot be loaded.
class HardwareModuleExtendedData
{
public:
    // ArgumentNullException "libraryPointer" for null.
    void SetLibraryPointer(const Internal::SharedModuleLibrary* libraryPointer);
    // ArgumentNullException "libraryPointer" while none is set.
    const Internal::SharedModuleLibrary* GetLibraryPointer() const;

protected:
    HardwareModuleExtendedData() = default;
    ~HardwareModuleExtendedData() = default;

private:
    const Internal::SharedModuleLibrary* libraryPointer = nullptr;
};

} // namespace Kiv::Hardware::Commons::Modules
