#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Kiv::Hardware::Commons::Tests
{

using System::Commons::Tests::MessageOf;

inline const std::string testModules1Prefix = "libKiv.Hardware.Modules.TestModules1.";

// True while the dynamic linker still has the file mapped.
inline bool IsMapped(const std::filesystem::path& path)
{
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
    {
        return false;
    }
    ::dlclose(handle);
    return true;
}

// A temporary folder with a libraries folder "lib" into which a test copies
// the module libraries it wants, and settings documents beside it.
class HardwareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-hw-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        this->folder = pattern;
        std::filesystem::create_directories(this->LibDir());
        ::setenv("KIV_HARDWARE_TEST_RECORD", this->RecordPath().c_str(), 1);
    }

    void TearDown() override
    {
        ::unsetenv("KIV_HARDWARE_TEST_RECORD");
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    std::filesystem::path LibDir() const { return this->folder / "lib"; }
    String LibraryFolder() const { return String(this->LibDir().string()); }
    std::filesystem::path RecordPath() const { return this->folder / "record.txt"; }

    // A TestModules1 library ("Linux", "Simulation", "Special"), copied as is
    // or under another file name.
    void AddTestModules1(const std::string& variant, const std::string& fileName = "") const
    {
        const std::string name = testModules1Prefix + variant + ".so";
        std::filesystem::copy_file(std::filesystem::path(KIV_HARDWARE_TEST_MODULES_DIR) / name,
            this->LibDir() / (fileName.empty() ? name : fileName));
    }

    // A recording library ("Dev" or "Linux") under its probing name.
    void AddRecording(const std::string& variant) const
    {
        const std::string name = "libKiv.Hardware.Modules.Recording." + variant + ".so";
        std::filesystem::copy_file(
            std::filesystem::path(KIV_HARDWARE_RECORDING_MODULES_DIR) / name, this->LibDir() / name);
    }

    // A settings document of the given content under the root element.
    String WriteSettings(const std::string& fileName, const std::string& content,
        const std::string& schemaVersion = "1.0") const
    {
        const auto path = this->folder / fileName;
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            << "<HardwareComponentSettingsDocument schemaVersion=\"" << schemaVersion << "\">\n"
                            << content << "\n</HardwareComponentSettingsDocument>\n";
        return String(path.string());
    }

    std::vector<std::string> Record() const
    {
        std::vector<std::string> lines;
        std::ifstream in(this->RecordPath());
        std::string line;
        while (std::getline(in, line))
        {
            lines.push_back(line);
        }
        return lines;
    }

    std::filesystem::path folder;
};

} // namespace Kiv::Hardware::Commons::Tests
