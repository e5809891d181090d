#include "Kiv/System/Ve/Internal/Linux/SharedLibraryService.hpp"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <iostream>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

constexpr const char* ObjectName = "SharedLibraryService";

struct SegmentSearch
{
    const link_map* library;
    // The loader's program-header table of the library, once found.
    const ElfW(Phdr)* headers = nullptr;
    ElfW(Half) headerCount = 0;
};

// Runs under the loader's lock: only finds the table, allocates nothing.
int FindProgramHeaders(dl_phdr_info* info, std::size_t /*size*/, void* data)
{
    auto* search = static_cast<SegmentSearch*>(data);
    const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    const char* wanted = search->library->l_name != nullptr ? search->library->l_name : "";
    if (info->dlpi_addr != search->library->l_addr || std::strcmp(name, wanted) != 0)
    {
        return 0;
    }
    search->headers = info->dlpi_phdr;
    search->headerCount = info->dlpi_phnum;
    return 1;
}

} // namespace

SharedLibraryService::SharedLibraryService()
    : SharedLibraryServiceBase(ObjectName, ServiceType::SharedLibrary, true)
{
}

SharedLibraryService::~SharedLibraryService()
{
    try
    {
        this->Unload();
    }
    catch (const Kiv::Exception& e)
    {
        std::cerr << "WARN: " << ObjectName << ": " << e.GetMessage().c_str() << std::endl;
    }
}

void SharedLibraryService::Load(const Kiv::String& path)
{
    const Kiv::String converted = path.Replace("\\", "/");
    void* handle = dlopen(converted.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr)
    {
        // A library loaded before stays held, so that Unload still reaches it.
        const char* error = dlerror();
        Kiv::String message("Loading of the shared library '");
        message += converted;
        message += "' failed with error '";
        message += error != nullptr ? error : "";
        message += "'";
        throw Exceptions::VeException(message);
    }
    this->libraryHandle = handle;
    this->LockMemory();
}

void SharedLibraryService::Unload()
{
    if (this->libraryHandle == nullptr)
    {
        return;
    }
    this->UnlockMemory();
    const int result = dlclose(this->libraryHandle);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Unloading of the library with the handle '{1}' failed with error code {2}.",
                                      "Unload", static_cast<const void*>(this->libraryHandle), result);
    }
    this->libraryHandle = nullptr;
}

void* SharedLibraryService::GetFunctionAddress(const Kiv::String& name) const
{
    if (this->libraryHandle == nullptr)
    {
        return nullptr;
    }
    return dlsym(this->libraryHandle, name.c_str());
}

void SharedLibraryService::LockMemory()
{
    link_map* library = nullptr;
    if (this->libraryHandle == nullptr || dlinfo(this->libraryHandle, RTLD_DI_LINKMAP, &library) != 0 ||
        library == nullptr)
    {
        return;
    }
    // The loader's own program-header table of the library (it stays mapped
    // while the library is loaded): no need to read the ELF header out of the
    // mapping, which for the main program need not lie at the load base.
    SegmentSearch search{library};
    dl_iterate_phdr(&FindProgramHeaders, &search);
    for (ElfW(Half) i = 0; i < search.headerCount; ++i)
    {
        const ElfW(Phdr)& header = search.headers[i];
        if (header.p_type == PT_LOAD)
        {
            this->lockedSegments.emplace_back(reinterpret_cast<void*>(library->l_addr + header.p_vaddr),
                                              static_cast<std::uint32_t>(header.p_memsz));
        }
    }
}

void SharedLibraryService::UnlockMemory()
{
    this->lockedSegments.clear();
}

} // namespace Kiv::System::Ve::Internal::Linux
