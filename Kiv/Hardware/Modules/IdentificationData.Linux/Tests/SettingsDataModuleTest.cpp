#include "Kiv/Hardware/Commons/Modules/HardwareModuleProvider.hpp"
#include "Kiv/Hardware/Commons/Settings/ModuleSettings.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Linux/SettingsDataModule.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <log4cplus/logger.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::Hardware::Modules::IdentificationData::Linux::Tests
{
namespace
{

using Commons::Modules::AccessErrorCode;
using Commons::Modules::HardwareModuleProvider;
using Commons::Settings::ModuleSettings;
using System::Commons::Diagnostics::Logging::Tests::RecordingAppender;
using System::Commons::Tests::MessageOf;

const std::string documentHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DiUserConfigurationDocument>";

class SettingsDataModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-settingsdata-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        this->folder = pattern;
        this->recorder = log4cplus::helpers::SharedObjectPtr<RecordingAppender>(new RecordingAppender());
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(this->recorder.get()));
    }

    void TearDown() override
    {
        log4cplus::Logger::getRoot().removeAppender(log4cplus::SharedAppenderPtr(this->recorder.get()));
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    std::string FilePath() const { return (this->folder / "cfg" / "DiUser.config").string(); }

    void WriteFile(const std::string& content) const
    {
        std::filesystem::create_directories(this->folder / "cfg");
        std::ofstream(this->FilePath(), std::ios::binary | std::ios::trunc) << content;
    }

    std::string ReadFile() const
    {
        std::ifstream in(this->FilePath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void Setup(SettingsDataModule& module, const std::string& configFilePath)
    {
        ModuleSettings settings("Kiv.Hardware.IdentificationData.Modules.ISettingsDataModule", "");
        settings.AddSetting("ConfigFilePath", String(configFilePath));
        module.SetupSettings(settings, HardwareModuleProvider());
    }

    bool Logged(const std::string& text) const
    {
        for (const std::string& message : this->recorder->GetMessages())
        {
            if (message.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    std::filesystem::path folder;
    log4cplus::helpers::SharedObjectPtr<RecordingAppender> recorder;
};

TEST_F(SettingsDataModuleTest, CheckForWriteAcceptsUpTo32PrintableAsciiBytes)
{
    const struct
    {
        std::string text;
        AccessErrorCode expected;
    } cases[] = {
        {"", AccessErrorCode::None},
        {std::string(32, 'x'), AccessErrorCode::None},
        {" ~Hall 3, line 7", AccessErrorCode::None},
        {std::string(33, 'x'), AccessErrorCode::OutOfRange},
        {std::string(40, '\t'), AccessErrorCode::OutOfRange},
        {"a\tb", AccessErrorCode::InvalidFormat},
        {"a\nb", AccessErrorCode::InvalidFormat},
        {"a\x7F", AccessErrorCode::InvalidFormat},
        {"Gr\xC3\xBC" "n", AccessErrorCode::InvalidFormat},
        {std::string("a\0b", 3), AccessErrorCode::InvalidFormat},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.expected, SettingsDataModule::CheckForWrite(String(c.text))) << "text: " << c.text;
    }
}

TEST_F(SettingsDataModuleTest, AcceptedTextIsSavedRejectedTextChangesNothing)
{
    SettingsDataModule module;
    Setup(module, this->FilePath());
    EXPECT_TRUE(this->Logged("Error load DiUserConfigurationDocument: " + this->FilePath()));
    EXPECT_EQ("", module.GetLocaton().GetStdString());
    EXPECT_EQ("", module.GetFunction().GetStdString());

    // No file yet: the first change writes one with an empty location.
    ASSERT_EQ(AccessErrorCode::None, module.SetFunction("Pump control"));
    EXPECT_NE(std::string::npos, this->ReadFile().find("<Identification Function=\"Pump control\" Location=\"\"/>"));
    EXPECT_NE(std::string::npos, this->ReadFile().find("schemaVersion=\"1.0.0.0\""));

    const std::string longest(32, 'L');
    ASSERT_EQ(AccessErrorCode::None, module.SetLocation(String(longest)));
    const std::string saved = this->ReadFile();
    EXPECT_NE(std::string::npos, saved.find("Location=\"" + longest + "\""));

    EXPECT_EQ(AccessErrorCode::OutOfRange, module.SetLocation(String(std::string(33, 'M'))));
    EXPECT_EQ(AccessErrorCode::InvalidFormat, module.SetFunction("Gr\xC3\xBCn"));
    EXPECT_EQ(longest, module.GetLocaton().GetStdString());
    EXPECT_EQ("Pump control", module.GetFunction().GetStdString());
    EXPECT_EQ(saved, this->ReadFile());

    // A new module reads back what was saved.
    SettingsDataModule again;
    Setup(again, this->FilePath());
    EXPECT_EQ(longest, again.GetLocaton().GetStdString());
    EXPECT_EQ("Pump control", again.GetFunction().GetStdString());
}

TEST_F(SettingsDataModuleTest, OldElementNameIsReadAndWrittenBackUnderTheNewOne)
{
    this->WriteFile(documentHead
        + "<Extra a=\"1\"><Inner/></Extra><Identifikation Function=\"Old function\" Location=\"Old place\"/>"
          "</DiUserConfigurationDocument>");
    SettingsDataModule module;
    Setup(module, this->FilePath());
    EXPECT_EQ("Old function", module.GetFunction().GetStdString());
    EXPECT_EQ("Old place", module.GetLocaton().GetStdString());
    EXPECT_TRUE(this->Logged("Can not read element Extra from IdentificationData config file"));

    ASSERT_EQ(AccessErrorCode::None, module.SetLocation("New place"));
    const std::string written = this->ReadFile();
    EXPECT_NE(std::string::npos, written.find("<Identification Function=\"Old function\" Location=\"New place\"/>"));
    EXPECT_EQ(std::string::npos, written.find("Identifikation"));
    EXPECT_EQ(std::string::npos, written.find("Extra"));
}

TEST_F(SettingsDataModuleTest, MalformedFileOrMissingAttributeFailsSetup)
{
    this->WriteFile(documentHead + "<Identification Function=\"F\"/></DiUserConfigurationDocument>");
    SettingsDataModule missing;
    std::string message;
    try
    {
        Setup(missing, this->FilePath());
    }
    catch (const Kiv::Exception& e)
    {
        // The reader's error travels inside the document's InvalidConfigException.
        message = e.ToString().GetStdString();
    }
    EXPECT_NE(std::string::npos,
        message.find("GetAttributeValue failed for mandatory attribute: Location elementName: Identification"))
        << message;

    this->WriteFile(documentHead + "<Identification");
    SettingsDataModule malformed;
    EXPECT_THROW(Setup(malformed, this->FilePath()), Kiv::Exception);
}

TEST_F(SettingsDataModuleTest, ConfigFilePathIsTheFirstWordOfTheSetting)
{
    SettingsDataModule blank;
    EXPECT_EQ("Input is not of required type.", MessageOf([&] { Setup(blank, "   \t "); }));
    SettingsDataModule empty;
    EXPECT_EQ("Input is empty.", MessageOf([&] { Setup(empty, ""); }));

    SettingsDataModule module;
    Setup(module, "  " + this->FilePath() + " ignored words");
    EXPECT_EQ(this->FilePath(), module.GetConfigFilePath().GetStdString());
}

// Pins the fault that a failed save left the new text in memory while the
// file kept the old one.
TEST_F(SettingsDataModuleTest, FailedSaveKeepsTheOldText)
{
    SettingsDataModule module;
    Setup(module, this->FilePath());
    ASSERT_EQ(AccessErrorCode::None, module.SetLocation("Hall 1"));
    // The document's folder becomes a plain file: the next save cannot write.
    std::filesystem::remove_all(this->folder / "cfg");
    std::ofstream(this->folder / "cfg") << "not a folder";

    EXPECT_THROW(module.SetLocation("Hall 2"), Kiv::Exception);
    EXPECT_EQ("Hall 1", module.GetLocaton().GetStdString());
}

// Pins the fault that a file which exists but cannot be read was passed over
// silently and then overwritten by the next change.
TEST_F(SettingsDataModuleTest, UnreadableFileIsReportedAndNeverOverwritten)
{
    const std::string content =
        documentHead + "<Identification Function=\"Kept\" Location=\"Kept\"/></DiUserConfigurationDocument>";
    this->WriteFile(content);
    std::filesystem::permissions(this->folder, std::filesystem::perms::all);
    std::filesystem::permissions(this->folder / "cfg", std::filesystem::perms::all);
    ASSERT_EQ(0, ::chmod(this->FilePath().c_str(), 0));
    EXPECT_EXIT(
        {
            // Root reads any file: drop to an unprivileged user to meet one it cannot.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            {
                std::_Exit(10);
            }
            SettingsDataModule module;
            Setup(module, this->FilePath());
            if (!this->Logged("Could not read DiUserConfigurationDocument '" + this->FilePath() + "'"))
            {
                std::_Exit(11);
            }
            if (module.SetLocation("Overwrite") != AccessErrorCode::UnknownError || module.GetLocaton() != "")
            {
                std::_Exit(12);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(0, ::chmod(this->FilePath().c_str(), 0600));
    EXPECT_EQ(content, this->ReadFile());
}

TEST_F(SettingsDataModuleTest, ConcurrentChangesLeaveAFileThatMatchesMemory)
{
    SettingsDataModule module;
    Setup(module, this->FilePath());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&module, t] {
            for (int i = 0; i < 25; ++i)
            {
                const std::string text = "T" + std::to_string(t) + "-" + std::to_string(i);
                EXPECT_EQ(AccessErrorCode::None, (t % 2 == 0) ? module.SetLocation(String(text)) : module.SetFunction(String(text)));
                (void)module.GetLocaton();
                (void)module.GetFunction();
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    SettingsDataModule reread;
    Setup(reread, this->FilePath());
    EXPECT_EQ(module.GetLocaton(), reread.GetLocaton());
    EXPECT_EQ(module.GetFunction(), reread.GetFunction());
    EXPECT_FALSE(module.GetLocaton().empty());
    EXPECT_FALSE(module.GetFunction().empty());
}

} // namespace
} // namespace Kiv::Hardware::Modules::IdentificationData::Linux::Tests
