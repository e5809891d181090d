#include "Kiv/AppDomain.hpp"
#include "Kiv/KivVersion.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/ComponentBase.hpp"
#include "Kiv/System/Acf/ComponentCategory.hpp"
#include "Kiv/System/Acf/ComponentFactory.hpp"
#include "Kiv/System/Acf/IApplication.hpp"
#include "Kiv/System/Acf/LibraryBase.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <tuple>
#include <vector>

namespace Kiv::System::Acf::Tests
{
namespace
{

class TestApplication : public IApplication
{
public:
    String GetName() const override { return "MainProcess"; }
};

class TestLibrary : public LibraryBase
{
public:
    TestLibrary(AppDomain& appDomain, const BasicVersion& version) : LibraryBase(appDomain, version) {}
};

class PlainComponent : public ComponentBase
{
public:
    PlainComponent(IApplication& application, ILibrary& library, const String& name, ComponentCategory category,
        std::uint32_t startOrder)
        : ComponentBase(application, library, name, category, startOrder, false)
    {
    }
};

class ComponentModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Singleton<AppDomain>::IsCreated())
        {
            Singleton<AppDomain>::CreateInstance();
            ownsAppDomain = true;
        }
    }
    void TearDown() override
    {
        if (ownsAppDomain)
        {
            Singleton<AppDomain>::DisposeInstance();
        }
    }

    TestApplication application;
    bool ownsAppDomain = false;
};

TEST_F(ComponentModelTest, StartOrderAndSystemFlagFollowTheCategory)
{
    TestLibrary library(Singleton<AppDomain>::GetInstance(), KivVersion::GetCurrent());
    const std::uint32_t max = ComponentBase::maxComponentStartOrder;
    // category, given start order, expected start order, expected system flag
    const std::vector<std::tuple<ComponentCategory, std::uint32_t, std::uint32_t, bool>> cases{
        {ComponentCategory::Custom, max, 4294966295u, false},
        {ComponentCategory::Custom, 4294966295u, 4294965295u, false},
        {ComponentCategory::Custom, 4294966294u, 4294966294u, false},
        {ComponentCategory::Custom, ComponentBase::GetDefaultStartOrder(), 100000u, false},
        {ComponentCategory::System, max, max, true},
        {ComponentCategory::Service, max, max, true},
        {ComponentCategory::None, max, max, false},
    };
    for (const auto& [category, given, expected, system] : cases)
    {
        PlainComponent component(application, library, "c1", category, given);
        EXPECT_EQ(expected, component.GetStartOrder()) << category << " " << given;
        EXPECT_EQ(system, component.IsSystemComponent()) << category << " " << given;
        EXPECT_EQ(category, component.GetCategory());
        EXPECT_EQ("c1", component.GetFullName());
        EXPECT_EQ(&application, &component.GetApplication());
        EXPECT_EQ(&library, &component.GetLibrary());
    }
}

TEST_F(ComponentModelTest, ComponentVersionIsTheLibraryVersion)
{
    const BasicVersion version("Lib", 1, 2, 3, 4, "beta");
    TestLibrary library(Singleton<AppDomain>::GetInstance(), version);
    PlainComponent component(application, library, "c1", ComponentCategory::Custom, 5);
    const BasicVersion got = component.GetVersion();
    EXPECT_EQ(version, got);
    EXPECT_EQ(version.GetSuffix(), got.GetSuffix());
    EXPECT_EQ(version.GetBuild(), got.GetBuild());
}

TEST_F(ComponentModelTest, FactoryKeepsTheFirstRegistrationAndRefusesUnknownTypes)
{
    TestLibrary library(Singleton<AppDomain>::GetInstance(), KivVersion::GetCurrent());
    int calledFirst = 0;
    int calledSecond = 0;
    library.AddComponentFactoryMethod("A", [&](IApplication& app, const String& name) {
        ++calledFirst;
        return std::make_shared<PlainComponent>(app, library, name, ComponentCategory::Custom, 1);
    });
    library.AddComponentFactoryMethod("A", [&](IApplication& app, const String& name) {
        ++calledSecond;
        return std::make_shared<PlainComponent>(app, library, name, ComponentCategory::Custom, 2);
    });
    IComponentFactory& factory = library.GetComponentFactory();
    EXPECT_TRUE(factory.ContainsComponentType("A"));
    EXPECT_FALSE(factory.ContainsComponentType("a"));
    auto component = factory.CreateComponent(application, "A", "c1");
    ASSERT_NE(nullptr, component);
    EXPECT_EQ("c1", component->GetFullName());
    EXPECT_EQ(1, calledFirst);
    EXPECT_EQ(0, calledSecond);

    try
    {
        factory.CreateComponent(application, "X", "c1");
        FAIL() << "no exception";
    }
    catch (const Commons::InvalidOperationException& e)
    {
        EXPECT_EQ("CreateComponent: Can't create component 'c1' of type 'X', because no registered factory method for "
                  "this type exists.",
            e.GetMessage());
    }
}

TEST_F(ComponentModelTest, CategoryNameTable)
{
    ComponentCategory value = ComponentCategory::None;
    std::istringstream("System") >> value;
    EXPECT_EQ(ComponentCategory::System, value);

    std::istringstream lower("system");
    lower >> value;
    EXPECT_TRUE(lower.fail());
    EXPECT_EQ(ComponentCategory::System, value);

    std::ostringstream out;
    out << static_cast<ComponentCategory>(7);
    EXPECT_EQ("7", out.str());
    EXPECT_TRUE(out.fail());

    std::ostringstream named;
    named << ComponentCategory::Custom;
    EXPECT_EQ("Custom", named.str());

    EXPECT_TRUE(TryGetEnumValue("Service", value));
    EXPECT_EQ(ComponentCategory::Service, value);
    EXPECT_FALSE(TryGetEnumValue("service", value));
    EXPECT_STREQ("None", GetEnumString(ComponentCategory::None));
    try
    {
        GetEnumString(static_cast<ComponentCategory>(7));
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ("Could not find enum string of enum 'Kiv::System::Acf::ComponentCategory' for value '7'.",
            e.GetMessage());
    }
}

TEST_F(ComponentModelTest, SecondLibraryWithAnotherAppDomainKeepsTheFirstProcessAppDomain)
{
    AppDomain& first = Singleton<AppDomain>::GetInstance();
    TestLibrary one(first, KivVersion::GetCurrent());
    AppDomain other;
    TestLibrary two(other, KivVersion::GetCurrent());
    EXPECT_EQ(&first, Singleton<AppDomain>::pInstance);
}

} // namespace
} // namespace Kiv::System::Acf::Tests
