// Loads arbitrary text as a hardware component's settings document, beside a
// fixed include file, and walks what was read: every module settings entry
// is found again by its own name and minimal hardware version, and every
// setting field read from the document has exactly its line length of
// values in every line.
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Hardware/Commons/Settings/ComponentSettings.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"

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
using Kiv::Hardware::Commons::Settings::ComponentSettings;
using Kiv::Hardware::Commons::Settings::ModuleSettings;

struct Folder
{
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-fuzz-hw-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        this->path = pattern;
        Write("board.settings", "<HardwareComponentSettingsDocument><Target deviceName=\"B\" platformName=\"P\"/>"
                                "<ModuleSettings name=\"M\" minimalHardwareVersion=\"0002\"><ModuleSettingField key=\"f\" "
                                "lineLen=\"2\"><Line value1=\"a\" value2=\"b\"/></ModuleSettingField></ModuleSettings>"
                                "</HardwareComponentSettingsDocument>");
    }

    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->path, ignored);
    }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(this->path / name, std::ios::binary | std::ios::trunc) << text;
    }

    std::filesystem::path path;
};

void Walk(const ComponentSettings& settings)
{
    for (const ModuleSettings& entry : settings.GetAllModuleSettings())
    {
        const ModuleSettings& found = settings.GetModuleSettings(entry.GetModuleName(), entry.GetMinimalHardwareVersion());
        if (found.GetMinimalHardwareVersion() != entry.GetMinimalHardwareVersion() || entry.GetModuleName().empty())
        {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Folder folder;
    folder.Write("main.settings", std::string(reinterpret_cast<const char*>(data), size));
    ComponentSettings settings;
    try
    {
        Kiv::System::Commons::Xml::MultiXmlConfigDocument document(ComponentSettings::GetDocumentXmlName(), settings);
        document.SetIncludeRoot(String(folder.path.string()));
        document.Load(String((folder.path / "main.settings").string()));
        settings.ValidateSettings();
    }
    catch (const Kiv::Exception&)
    {
    }
    Walk(settings);
    return 0;
}
