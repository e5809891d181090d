// Fuzz target of the security settings reader: arbitrary text is loaded as a
// settings file, and once more inside a root written for a newer schema
// (where unknown elements are skipped instead of refused), with conditions
// and placeholders. It only ever fails with the system's exceptions.
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Security/Internal/Settings/SecuritySettings.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Security::Internal::Settings::SecuritySettings;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

struct Folder
{
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-fuzz-security-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        this->path = pattern;
        ::setenv("KIV_FUZZ_STORES", "/stores", 1);
        ::setenv("KIV_FUZZ_TRUE", "true", 1);
    }

    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->path, ignored);
    }

    String Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(this->path / name, std::ios::binary | std::ios::trunc) << text;
        return String((this->path / name).string());
    }

    std::filesystem::path path;
};

void Load(const String& file)
{
    try
    {
        const SecuritySettings settings = SecuritySettings::LoadFromFile(file);
        (void)settings.GetIdentityStorePaths();
        (void)settings.GetTrustStorePaths();
        (void)settings.GetTpmEngineName();
    }
    catch (const Kiv::Exception&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Folder folder;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Load(folder.Write("security.xml", text));

    const std::string newer = "<SecuritySettingsDocument schemaVersion=\"9.0\">" + text + "</SecuritySettingsDocument>";
    Load(folder.Write("newer.xml", newer));

    Require(SecuritySettings::LoadFromFile("").GetTrustStorePaths().empty());
    return 0;
}
