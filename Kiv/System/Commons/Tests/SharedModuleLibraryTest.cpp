// The plug-in pattern: a loader by path, a plug-in kind over it, and the
// named module factories, with a real test-only plug-in.
#include "Kiv/System/Commons/Extensibility/SharedModuleLibrary.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Extensibility/ModuleFactory.hpp"
#include "Kiv/System/Commons/Extensibility/SharedModuleLibraryLoader.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/RuntimeProbes/ModuleProbe.hpp"
#include "Kiv/System/Commons/Tests/RuntimeTestEnvironment.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Kiv::System::Commons::Extensibility::Tests
{
namespace
{

using KivModuleProbe::IProbeModule;
using Runtime::Tests::Failure;
using Runtime::Tests::ProbeLibraryPath;

const std::string ProbeName = "Kiv.System.Commons.Tests.ModuleProbe";

class ProbeModuleLibrary : public SharedModuleLibrary<IProbeModule>
{
public:
    explicit ProbeModuleLibrary(const String& path, const char* functionName = KivModuleProbe::FactoryFunctionName)
        : SharedModuleLibrary<IProbeModule>(path), functionName(functionName)
    {
    }

    String GetModuleLibraryFactoryFunctionName() const override
    {
        return this->functionName;
    }

private:
    const char* functionName;
};

class SharedModuleLibraryTest : public Ve::Tests::VeTest
{
protected:
    // Library objects of the layer alive now: one per loaded library.
    static std::uint32_t LiveServiceObjects()
    {
        return GetServiceFactory().GetStatistics().GetNumOfObjectsCreated();
    }

    // The plug-in's name as another platform writes it, in the folder of the
    // libraries: only its library-name form exists.
    static String DllName()
    {
        return Io::Path::Combine(Runtime::SharedLibrary::GetKivLibrariesDirectory(), String(ProbeName + ".dll"));
    }
};

TEST_F(SharedModuleLibraryTest, ALoaderCompletesTheNameButExistsChecksItAsGiven)
{
    SharedModuleLibraryLoader loader(DllName());
    EXPECT_FALSE(loader.Exists());
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(ProbeName + ".dll", loader.GetFileName());
    loader.Load();
    EXPECT_TRUE(loader.IsLoaded());
    EXPECT_EQ(DllName(), loader.GetFullPath());
    EXPECT_NE(nullptr, loader.GetSharedLibrary().GetFunctionAddress(KivModuleProbe::FactoryFunctionName));

    // Loading again passes through unloaded: one library object at a time.
    loader.Load();
    EXPECT_EQ(1u, LiveServiceObjects());
    loader.Unload();
    loader.Unload();
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(0u, LiveServiceObjects());
}

TEST_F(SharedModuleLibraryTest, AMissingFileLeavesTheLoaderUnloadedWithoutRaising)
{
    const String missing = Io::Path::Combine(Runtime::SharedLibrary::GetKivLibrariesDirectory(), "NoSuchPlugin.dll");
    SharedModuleLibraryLoader loader(missing);
    EXPECT_NO_THROW(loader.Load());
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ("The library '" + missing.GetStdString() + "' is not loaded.",
              Failure([&] { (void)loader.GetSharedLibrary(); }));
    EXPECT_THROW((void)loader.GetSharedLibrary(), InvalidOperationException);

    ProbeModuleLibrary library(missing);
    library.Load();
    EXPECT_EQ(nullptr, library.GetModuleLibrary());
}

TEST_F(SharedModuleLibraryTest, APluginGivesItsModulesByName)
{
    ProbeModuleLibrary library(ProbeLibraryPath(ProbeName));
    library.Load();
    ASSERT_NE(nullptr, library.GetModuleLibrary());
    EXPECT_EQ((std::vector<String>{"first", "second"}), library.GetModuleLibrary()->GetModuleFactory().GetModuleNames());
    const std::shared_ptr<IProbeModule> second = library.CreateModule("second");
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("second", second->GetModuleName());
    EXPECT_EQ(nullptr, library.CreateModule("third"));

    ProbeModuleLibrary wrongKind(ProbeLibraryPath(ProbeName), "CreateSomethingElse");
    EXPECT_EQ("Could not get module library factory function from 'lib" + ProbeName + ".so'",
              Failure([&] { wrongKind.Load(); }));
}

// Pins the lifetime of modules: a module keeps its plug-in's code loaded, so
// using or destroying it after the plug-in was unloaded (or its owner
// destroyed) does not run code that is gone.
TEST_F(SharedModuleLibraryTest, AModuleKeepsItsPluginLoadedUntilItIsGone)
{
    std::shared_ptr<IProbeModule> module;
    {
        ProbeModuleLibrary library(ProbeLibraryPath(ProbeName));
        library.Load();
        module = library.CreateModule("first");
        ASSERT_NE(nullptr, module);
        library.Unload();
        EXPECT_EQ(nullptr, library.GetModuleLibrary());
        EXPECT_EQ(1u, LiveServiceObjects()) << "the library object stays for the module";
        EXPECT_EQ("The library '" + ProbeLibraryPath(ProbeName).GetStdString() + "' is not loaded.",
                  Failure([&] { (void)library.CreateModule("first"); }));

        library.Load();
        EXPECT_EQ(2u, LiveServiceObjects()) << "a new load beside the one the module keeps";
    }
    EXPECT_EQ(1u, LiveServiceObjects());
    EXPECT_STREQ("first", module->GetModuleName());
    module.reset();
    EXPECT_EQ(0u, LiveServiceObjects()) << "the last module unloads the library";
}

TEST(ModuleFactoryTest, RefusesBadAndDuplicateNamesAndKeepsTheFirstEntry)
{
    struct Module : IProbeModule
    {
        explicit Module(const char* name) : name(name)
        {
        }
        const char* GetModuleName() const override
        {
            return this->name;
        }
        const char* name;
    };
    ModuleFactory<IProbeModule> factory;
    EXPECT_EQ(nullptr, factory.Create("a"));
    factory.AddFactoryFunction("a", [] { return std::make_unique<Module>("first a"); });

    struct Case
    {
        const char* name;
        bool withFunction;
        std::string message;
    };
    const Case cases[] = {
        {"", true, "Invalid parameter value: 'moduleName' = '': Invalid module name"},
        {"b", false, "Invalid parameter value: 'function' = '0x0': Invalid factory function."},
        {"a", true, "Invalid parameter value: 'moduleName' = 'a': Duplicate module name"},
    };
    for (const Case& c : cases)
    {
        ModuleFactory<IProbeModule>::FactoryFunction function;
        if (c.withFunction)
        {
            function = [] { return std::make_unique<Module>("other"); };
        }
        try
        {
            factory.AddFactoryFunction(c.name, function);
            ADD_FAILURE() << "nothing raised for '" << c.name << "'";
        }
        catch (const ArgumentException& e)
        {
            EXPECT_EQ(c.message, e.GetMessage());
        }
    }
    EXPECT_EQ((std::vector<String>{"a"}), factory.GetModuleNames());
    EXPECT_STREQ("first a", factory.Create("a")->GetModuleName());
    EXPECT_EQ(nullptr, factory.Create("A")) << "names are case-sensitive";
}

} // namespace
} // namespace Kiv::System::Commons::Extensibility::Tests
