#include "Kiv/System/Acf/Internal/Program.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Acf::Internal::Tests
{

namespace
{

constexpr const char* probeVariable = "KIV_ACF_RESTART_PROBE_FILE";
constexpr const char* probeFilter = "--gtest_filter=ProgramRestartProbe.RecordsItsArguments";

// The arguments of this process as it was started, argv[0] excluded.
std::vector<std::string> OwnArguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t begin = 0;
    while (begin < all.size())
    {
        const std::size_t end = all.find('\0', begin);
        arguments.push_back(all.substr(begin, end - begin));
        begin = end + 1;
    }
    if (!arguments.empty())
    {
        arguments.erase(arguments.begin());
    }
    return arguments;
}

} // namespace

// Run by a restarted copy of this program only: records its arguments, one a
// line, in the file the restarting test named.
TEST(ProgramRestartProbe, RecordsItsArguments)
{
    const char* file = ::getenv(probeVariable);
    if (file == nullptr)
    {
        GTEST_SKIP() << "only in a restarted test program";
    }
    const std::string temporary = std::string(file) + ".part";
    {
        std::ofstream out(temporary, std::ios::binary);
        for (const std::string& argument : OwnArguments())
        {
            out << '[' << argument << "]\n";
        }
    }
    std::filesystem::rename(temporary, file);
}

TEST(ProgramTest, StartProcessPassesEveryArgumentUnchanged)
{
    // Regression: the arguments were joined with blanks and split again, so
    // a settings path with a blank became two arguments and an empty one
    // vanished.
    std::string pattern = (std::filesystem::temp_directory_path() / "kiv-restart-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    const std::filesystem::path folder = pattern;
    const std::filesystem::path record = folder / "arguments";
    ::setenv(probeVariable, record.c_str(), 1);
    const char* argv[] = {"ignored", probeFilter, "--settings=/a folder/Default.acf.settings", ""};
    Program::StartProcess(4, argv);
    ::unsetenv(probeVariable);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(record, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string("[") + probeFilter + "]\n[--settings=/a folder/Default.acf.settings]\n[]\n", text);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace Kiv::System::Acf::Internal::Tests
