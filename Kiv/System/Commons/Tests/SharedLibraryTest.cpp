// The core library's shared-library class: the library-name rules, probing
// and loading real test-only libraries.
#include "Kiv/System/Commons/Runtime/SharedLibrary.hpp"

#include "Kiv/System/Commons/Tests/RuntimeProbes/LoggerProbe.hpp"
#include "Kiv/System/Commons/Tests/RuntimeTestEnvironment.hpp"
#include "Kiv/System/Ve/Internal/SharedLibraryServiceBase.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Runtime::Tests
{
namespace
{

class SharedLibraryTest : public Ve::Tests::VeTest
{
};

TEST(SharedLibraryNameTest, FileNamesTakeTheFormOfLinuxLibraryNames)
{
    struct Case
    {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"Foo.dll", "libFoo.so"},
        {"libFoo.dll", "libFoo.so"},
        {"Foo.so", "libFoo.so"},
        {"libFoo.so", "libFoo.so"},
        {"dir/libBar.so", "dir/libBar.so"},
        {"/opt/kiv/Kiv.System.Acf.dll", "/opt/kiv/libKiv.System.Acf.so"},
        {"dir/Baz", "dir/Baz"},
        {"libFoo.so.1", "libFoo.so.1"},
        {"Foo", "Foo"},
        {"Foo.DLL", "Foo.DLL"},
        {".so", "lib.so"},
        {"lib.dll", "lib.so"},
        {"liblib.so", "liblib.so"},
        {"Foo.dll.so", "libFoo.dll.so"},
        // "." in the rule matches no line end: such a name stays as it is.
        {"Fo\no.dll", "Fo\no.dll"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.expected, SharedLibrary::GetFormattedPath(String(c.path)));
    }
    // The rule is "^(lib)?(.*)(\.so|\.dll)$" replaced by "lib$2.so"; the
    // scan agrees with it on every short name over the letters that matter.
    const std::regex rule(R"(^(lib)?(.*)(\.so|\.dll)$)", std::regex::ECMAScript);
    const std::string letters = "libsod.\n";
    std::vector<std::string> names = {""};
    for (std::size_t begin = 0, length = 1; length <= 5; ++length)
    {
        const std::size_t end = names.size();
        for (std::size_t i = begin; i < end; ++i)
        {
            for (const char letter : letters)
            {
                names.push_back(names[i] + letter);
            }
        }
        begin = end;
    }
    for (const std::string& name : names)
    {
        ASSERT_EQ(std::regex_replace(name, rule, "lib$2.so"), SharedLibrary::GetFormattedPath(String(name)))
            << "name '" << name << "'";
    }

    // Outside text has no length limit; a plain scan handles any length.
    const std::string longName(1 << 20, 'x');
    EXPECT_EQ("lib" + longName + ".so", SharedLibrary::GetFormattedPath(String(longName + ".dll")));
}

TEST_F(SharedLibraryTest, ProbingFindsTheFileAsGivenOrInLibraryNameForm)
{
    const String directory = SharedLibrary::GetKivLibrariesDirectory();
    const String library = ProbeLibraryPath("Kiv.System.Commons.Tests.LoggerProbeA");
    ASSERT_TRUE(std::filesystem::is_regular_file(library.GetStdString())) << library;

    String result("unchanged?");
    const String dllName = Io::Path::Combine(directory, "Kiv.System.Commons.Tests.LoggerProbeA.dll");
    EXPECT_TRUE(SharedLibrary::ProbeLibrary(dllName, result));
    EXPECT_EQ(library, result);

    // A file that exists is taken as it is, whatever its name.
    EXPECT_TRUE(SharedLibrary::ProbeLibrary(ProcessProbe, result));
    EXPECT_EQ(ProcessProbe, result);

    const String missing = Io::Path::Combine(directory, "Missing.dll");
    EXPECT_FALSE(SharedLibrary::ProbeLibrary(missing, result));
    EXPECT_EQ(Io::Path::Combine(directory, "libMissing.so"), result);
}

TEST_F(SharedLibraryTest, ALoadedLibraryGivesItsFunctionsUntilUnloaded)
{
    SharedLibrary library;
    EXPECT_EQ(nullptr, library.GetFunctionAddress("KivLoggerProbeLibraryName"));
    library.Load(ProbeLibraryPath("Kiv.System.Commons.Tests.LoggerProbeB"));
    const auto name =
        reinterpret_cast<decltype(&KivLoggerProbeLibraryName)>(library.GetFunctionAddress("KivLoggerProbeLibraryName"));
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("B", name());
    EXPECT_EQ(nullptr, library.GetFunctionAddress("NoSuchFunction"));
    library.Unload();
    EXPECT_EQ(nullptr, library.GetFunctionAddress("KivLoggerProbeLibraryName"));

    const String missing = Io::Path::Combine(SharedLibrary::GetKivLibrariesDirectory(), "libMissing.so");
    EXPECT_NE(std::string::npos, Failure([&] { library.Load(missing); }).find("'" + missing.GetStdString() + "'"));
}

TEST_F(SharedLibraryTest, TheLibrariesDirectoryHoldsTheOperatingSystemLayer)
{
    const String directory = SharedLibrary::GetKivLibrariesDirectory();
    EXPECT_EQ(Io::Path::GetDirectoryName(Ve::Internal::SharedLibraryServiceBase::GetPathOfVeLibrary()), directory);
    EXPECT_TRUE(std::filesystem::is_regular_file(directory.GetStdString() + "/libKiv.System.Ve.so")) << directory;
}

} // namespace
} // namespace Kiv::System::Commons::Runtime::Tests
