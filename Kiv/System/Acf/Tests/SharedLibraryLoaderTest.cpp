#include "Kiv/System/Acf/Tests/AcfTestSupport.hpp"

#include "Kiv/KivVersion.hpp"
#include "Kiv/System/Acf/ILibrary.hpp"
#include "Kiv/System/Acf/Internal/Pm/SharedLibraryLoader.hpp"
#include "Kiv/System/Acf/Internal/Pm/StaticLibrariesLoader.hpp"
#include "Kiv/System/Acf/LibraryBase.hpp"

#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <utility>

namespace Kiv::System::Acf::Internal::Pm::Tests
{
namespace
{

using Acf::Tests::MessageOf;
namespace fs = std::filesystem;

// True while the dynamic linker still has the file mapped.
bool IsMapped(const String& path)
{
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
    {
        return false;
    }
    ::dlclose(handle);
    return true;
}

class SharedLibraryLoaderTest : public Acf::Tests::AcfTest
{
protected:
    void SetUp() override
    {
        AcfTest::SetUp();
        ::unsetenv(ShadowCopy::shadowDirEnvName);
    }
};

TEST_F(SharedLibraryLoaderTest, ProbeFindsTheLinuxLibraryFileName)
{
    fs::create_directories(tempDir / "dir");
    std::ofstream(tempDir / "libFoo.so").put('x');
    std::ofstream(tempDir / "dir" / "libFoo.so").put('x');
    std::ofstream(tempDir / "Plain").put('x');
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Foo.so", "libFoo.so"},
        {"libFoo.so", "libFoo.so"},
        {"Foo.dll", "libFoo.so"},
        {"libFoo.dll", "libFoo.so"},
        {"dir/Foo.so", "dir/libFoo.so"},
        {"Plain", "Plain"},
    };
    for (const auto& [given, found] : cases)
    {
        EXPECT_EQ(Temp(found), SharedLibraryLoader::ProbeLibraryName(Temp(given))) << given;
    }
    for (const std::string missing : {"Foo", "libFoo.so.1", "Bar.dll"})
    {
        const String looked = missing == "Bar.dll" ? Temp("libBar.so") : Temp(missing);
        EXPECT_EQ("Library '" + looked.GetStdString() + "' does not exist.",
            MessageOf([&] { SharedLibraryLoader::ProbeLibraryName(Temp(missing)); }));
    }
}

TEST_F(SharedLibraryLoaderTest, DllNameLoadsTheSoFileAndALibraryWithoutEntryHasNoObject)
{
    fs::copy_file(KIV_ACF_NO_ENTRY_LIBRARY, tempDir / "libFoo.so");
    LoadedLibrary record = SharedLibraryLoader::Load(Temp("Foo.dll"), false, {});
    EXPECT_EQ(Temp("libFoo.so"), record.path);
    EXPECT_EQ(nullptr, record.library);
    ASSERT_NE(nullptr, record.sharedLibrary);
    EXPECT_EQ(nullptr, record.shadowCopy);
    EXPECT_EQ(0, record.loadCount);
    EXPECT_NE(nullptr, record.sharedLibrary->GetFunctionAddress("KivAcfNoEntryProbe"));
    SharedLibraryLoader::Unload(record);
}

TEST_F(SharedLibraryLoaderTest, OldSdkLibraryIsRefusedAndClosed)
{
    const String path(KIV_ACF_OBSOLETE_ENTRY_LIBRARY);
    EXPECT_EQ("Library '" + path.GetStdString() + "' has SDK version 1.x and is not supported any more",
        MessageOf([&] { SharedLibraryLoader::Load(path, false, {}); }));
    EXPECT_FALSE(IsMapped(path));
}

TEST_F(SharedLibraryLoaderTest, ComponentLibraryEntryGivesItsLibraryObjectWhichStaysMappedAfterUnload)
{
    const String path(KIV_ACF_DEMO_LIBRARY);
    LoadedLibrary first = SharedLibraryLoader::Load(path, false, {});
    ASSERT_NE(nullptr, first.library);
    EXPECT_EQ(KivVersion::GetCurrent(), first.library->GetVersion());
    EXPECT_TRUE(first.library->GetComponentFactory().ContainsComponentType(
        "Kiv::System::Acf::Tests::Demo::DemoComponent"));
    LoadedLibrary second = SharedLibraryLoader::Load(path, false, {});
    EXPECT_EQ(first.library, second.library) << "the entry returns its one library object";
    SharedLibraryLoader::Unload(second);
    SharedLibraryLoader::Unload(first);
    // Regression: objects of the library that outlive the process manager
    // (left-over AppDomain singletons) are destroyed at process exit and
    // need its code mapped then.
    EXPECT_TRUE(IsMapped(path));
}

TEST_F(SharedLibraryLoaderTest, ShadowCopyIsLoadedAndItsFolderRemovedOnUnload)
{
    fs::create_directories(tempDir / "x" / "sub");
    fs::copy_file(KIV_ACF_NO_ENTRY_LIBRARY, tempDir / "x" / "libBar.so");
    std::ofstream(tempDir / "x" / "dep.cfg") << "first";
    std::ofstream(tempDir / "x" / "sub" / "dep.cfg") << "second";
    fs::create_directories(tempDir / "x" / "~libBar");
    std::ofstream(tempDir / "x" / "~libBar" / "libBar.so") << "stale";

    LoadedLibrary record = SharedLibraryLoader::Load(Temp("x/Bar.dll"), true, {Temp("x/dep.cfg"), Temp("x/sub/dep.cfg")});
    EXPECT_EQ(Temp("x/~libBar/libBar.so"), record.path);
    ASSERT_NE(nullptr, record.shadowCopy);
    EXPECT_EQ(Temp("x/~libBar"), record.shadowCopy->GetDestination());

    EXPECT_EQ(fs::file_size(tempDir / "x" / "libBar.so"), fs::file_size(tempDir / "x" / "~libBar" / "libBar.so"));
    EXPECT_EQ(std::vector<std::string>{"second"}, Acf::Tests::ReadLines(tempDir / "x" / "~libBar" / "dep.cfg"))
        << "a later dependency of the same file name overwrites an earlier one";
    EXPECT_NE(nullptr, record.sharedLibrary->GetFunctionAddress("KivAcfNoEntryProbe"));

    SharedLibraryLoader::Unload(record);
    EXPECT_FALSE(fs::exists(tempDir / "x" / "~libBar"));
    EXPECT_TRUE(fs::exists(tempDir / "x" / "libBar.so"));

    // A shadow directory the loader makes has its own mode, not the umask's.
    LoadedLibrary again = SharedLibraryLoader::Load(Temp("x/libBar.so"), true, {});
    EXPECT_EQ(fs::perms(0750), fs::status(tempDir / "x" / "~libBar").permissions() & fs::perms::all);
    SharedLibraryLoader::Unload(again);
    EXPECT_FALSE(fs::exists(tempDir / "x" / "~libBar"));
}

TEST_F(SharedLibraryLoaderTest, ShadowFolderFromTheVariableOrNone)
{
    ::setenv(ShadowCopy::shadowDirEnvName, Temp("shadow").c_str(), 1);
    EXPECT_EQ(Temp("shadow/~libFoo"), ShadowCopy::GetShadowPath("/opt/x/libFoo.so"));
    ::unsetenv(ShadowCopy::shadowDirEnvName);
    EXPECT_EQ("/opt/x/~libFoo", ShadowCopy::GetShadowPath("/opt/x/libFoo.so"));
    EXPECT_EQ("", ShadowCopy::GetShadowPath("libFoo.so"));
    EXPECT_EQ("Parameter 'destination' is null.", MessageOf([] { ShadowCopy copy("libFoo.so", {}); }));
    EXPECT_EQ("Parameter 'libraryPath' is null.", MessageOf([] { ShadowCopy copy("/tmp/d", "", {}); }));
}

class StaticTestLibrary : public LibraryBase
{
public:
    explicit StaticTestLibrary(AppDomain& appDomain) : LibraryBase(appDomain, KivVersion::GetCurrent()) {}
};

ILibrary& FirstStaticLibrary(AppDomain& appDomain)
{
    static StaticTestLibrary library(appDomain);
    return library;
}

ILibrary& SecondStaticLibrary(AppDomain& appDomain)
{
    static StaticTestLibrary library(appDomain);
    return library;
}

TEST_F(SharedLibraryLoaderTest, StaticLibrariesInRegistrationOrder)
{
    auto& registry = StaticLibrariesLoader::GetRegisteredLibararies();
    const auto saved = registry;
    registry.clear();
    EXPECT_TRUE(StaticLibrariesLoader::LoadLibraries().empty());
    StaticLibrariesLoader::RegisterLibrary(&FirstStaticLibrary);
    StaticLibrariesLoader::RegisterLibrary(&SecondStaticLibrary);
    std::list<LoadedLibrary> records = StaticLibrariesLoader::LoadLibraries();
    registry = saved;
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(&FirstStaticLibrary(Singleton<AppDomain>::GetInstance()), records.front().library);
    EXPECT_EQ(&SecondStaticLibrary(Singleton<AppDomain>::GetInstance()), records.back().library);
    for (const LoadedLibrary& record : records)
    {
        EXPECT_TRUE(record.path.IsEmpty());
        EXPECT_EQ(nullptr, record.sharedLibrary);
        EXPECT_EQ(0, record.loadCount);
    }
    StaticLibrariesLoader::UnloadLibraries(records);
    EXPECT_EQ(2u, records.size());
}

} // namespace
} // namespace Kiv::System::Acf::Internal::Pm::Tests
