#pragma once

#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/IApplication.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::System::Acf::Tests
{

// The hosting application as the components of the tests see it.
class TestApplication : public IApplication
{
public:
    String GetName() const override { return "MainProcess"; }
};

using Commons::Tests::MessageOf;

// The lines of a text file; none when it does not exist.
inline std::vector<std::string> ReadLines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
    {
        lines.push_back(line);
    }
    return lines;
}

// A temporary folder of the test (the program's main sets up the AppDomain,
// the core library and logging).
class AcfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-acf-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        tempDir = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(tempDir, ignored);
    }

    String Temp(const std::string& name) const { return String((tempDir / name).string()); }

    std::filesystem::path tempDir;
    TestApplication application;
};

} // namespace Kiv::System::Acf::Tests
