#include "Kiv/Plc/Commons/Domain/DualDomain.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaDomain.hpp"
#include "Kiv/Plc/Commons/Internal/RscTypeConversion.hpp"
#include "Kiv/Plc/Commons/Tests/MetaFixtures.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{

using namespace Kiv::Plc::Commons::Meta;
using Kiv::Plc::Commons::Internal::Meta::LibraryInfo;
using Kiv::Plc::Commons::Internal::Meta::MetaDomain;
using Kiv::Plc::Commons::Internal::Meta::MetaDomainData;
using Kiv::System::Rsc::Services::RscType;
using Pair = Kiv::Plc::Commons::Domain::DualDomain<MetaDomain>;

namespace
{
const std::string MotorType = "Kiv.Plc.Commons.Tests.FixtureMotorComponent";

std::string Text(const String& s)
{
    return s.c_str();
}
} // namespace

// Two libraries with types, one without, and the pair of domains over one
// shared data, as the meta domain component sets them up.
class MetaDomainTest : public AppDomainTest
{
protected:
    void SetUp() override
    {
        AppDomainTest::SetUp();
        domainA = std::make_unique<TypeSystem::TypeDomain>(
            "A", TypeSystem::TypeDomain::Definitions{TypeSystem::TypeDefinition(DataType::Struct, "Pos", 8, 4, {})});
        domainB = std::make_unique<TypeSystem::TypeDomain>("B");
        libraryA = std::make_unique<FixtureMetaLibrary>(GetAppDomain(), *domainA);
        libraryB = std::make_unique<FixtureMetaLibrary>(GetAppDomain(), *domainB);
        plainLibrary = std::make_unique<FixturePlainLibrary>(GetAppDomain());
        Pair::CreateInstance(shared);
    }
    void TearDown() override
    {
        Pair::DisposeInstance();
        AppDomainTest::TearDown();
    }

    std::unique_ptr<FixtureMotorComponent> Motor(const char* name, FixtureMetaLibrary& library)
    {
        auto component = std::make_unique<FixtureMotorComponent>(application, library, name, library.GetNamespace());
        component->SetupSettings();
        return component;
    }

    std::vector<std::string> ComponentTypes(MetaDomain& domain)
    {
        return Collect(domain.GetComponentDataInfos(),
            [](const DataInfo& info) { return Text(info.GetDataTag().GetTypeIdentifier().GetName()); });
    }

    MetaDomainData shared;
    std::unique_ptr<TypeSystem::TypeDomain> domainA;
    std::unique_ptr<TypeSystem::TypeDomain> domainB;
    std::unique_ptr<FixtureMetaLibrary> libraryA;
    std::unique_ptr<FixtureMetaLibrary> libraryB;
    std::unique_ptr<FixturePlainLibrary> plainLibrary;
};

TEST_F(MetaDomainTest, LibrariesByNamespace)
{
    MetaDomain& domain = Pair::GetInstance().GetForeground();
    domain.AddLibrary(*libraryA);
    domain.AddLibrary(*libraryA);
    TypeSystem::TypeDomain sameName("A");
    FixtureMetaLibrary impostor(GetAppDomain(), sameName);
    EXPECT_EQ("Library namespace 'A' is yet in use by another library of type "
              "'Kiv::Plc::Commons::Tests::FixtureMetaLibrary'",
        MessageOf([&] { domain.AddLibrary(impostor); }));
    EXPECT_EQ(libraryA.get(), static_cast<Kiv::System::Acf::ILibrary*>(
                                  dynamic_cast<FixtureMetaLibrary*>(&domain.GetOwnData().GetLibraryInfo("A")->GetMetaLibrary())));
    domain.AddLibrary(*plainLibrary);
    domain.AddLibrary(*libraryB);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Collect(domain.GetNamespaces(), Text));
    domain.RemoveLibrary(impostor);
    EXPECT_EQ((std::vector<std::string>{"B"}), Collect(domain.GetNamespaces(), Text));
}

TEST_F(MetaDomainTest, TwoComponentsOfOneClassGetUniqueIdentifiers)
{
    MetaDomain& domain = Pair::GetInstance().GetForeground();
    auto c1 = Motor("C1", *libraryA);
    auto c2 = Motor("C2", *libraryA);
    auto c3 = Motor("C3", *libraryA);
    domain.AddComponent(*libraryA, *c1, false);
    EXPECT_EQ((std::vector<std::string>{MotorType}), ComponentTypes(domain));
    domain.AddComponent(*libraryA, *c2, false);
    EXPECT_EQ((std::vector<std::string>{MotorType + "[C1]", MotorType + "[C2]"}), ComponentTypes(domain));
    domain.AddComponent(*libraryA, *c3, false);
    EXPECT_EQ((std::vector<std::string>{MotorType + "[C1]", MotorType + "[C2]", MotorType + "[C3]"}),
        ComponentTypes(domain));
    domain.RemoveComponent("C2");
    domain.RemoveComponent("C3");
    EXPECT_EQ((std::vector<std::string>{MotorType + "[C1]"}), ComponentTypes(domain));

    // The type of a component: Component with its identifier; unknown namespaces give None.
    const TypeIdentifier c1Id = TypeIdentifier::Create(MotorType + "[C1]", "A", nullptr);
    EXPECT_EQ(DataType::Component, domain.GetTypeInfo(c1Id).GetDataType());
    EXPECT_EQ(DataType::Struct, domain.GetTypeInfo(TypeIdentifier("Pos", "A", nullptr)).GetDataType());
    EXPECT_EQ(DataType::None, domain.GetTypeInfo(TypeIdentifier("Pos", "Z", nullptr)).GetDataType());
}

TEST_F(MetaDomainTest, SameFullNameKeepsTheOldEntry)
{
    MetaDomain& domain = Pair::GetInstance().GetForeground();
    auto first = Motor("C1", *libraryA);
    auto again = Motor("C1", *libraryA);
    domain.AddComponent(*libraryA, *first, false);
    domain.AddComponent(*libraryA, *again, false);
    const auto* provider = domain.GetDataInfoProvider("C1");
    EXPECT_EQ(&first->GetDataInfoProvider(false), provider);
    EXPECT_EQ((std::vector<std::string>{MotorType + "[C1]"}), ComponentTypes(domain));
}

TEST_F(MetaDomainTest, ComponentsWithoutMetaDataAreLeftOut)
{
    MetaDomain& domain = Pair::GetInstance().GetForeground();
    FixturePlainComponent plain(application, *libraryA, "Plain");
    domain.AddComponent(*libraryA, plain, false);
    FixtureMotorComponent inPlainLibrary(application, *plainLibrary, "M", "Plain");
    domain.AddComponent(*plainLibrary, inPlainLibrary, false);
    EXPECT_TRUE(ComponentTypes(domain).empty());
    EXPECT_EQ((std::vector<std::string>{"A"}), Collect(domain.GetNamespaces(), Text));
}

TEST_F(MetaDomainTest, SharedAndOwnDataAndTheirOrder)
{
    Pair& pair = Pair::GetInstance();
    MetaDomain& foreground = pair.GetForeground();
    MetaDomain& background = pair.GetBackground();
    auto a1 = Motor("A1", *libraryA);
    auto b1 = Motor("B1", *libraryB);
    auto s1 = Motor("S1", *libraryB);
    foreground.AddComponent(*libraryA, *a1, false);
    foreground.AddComponent(*libraryB, *b1, false);
    foreground.AddComponent(*libraryB, *s1, true);

    auto names = [](MetaDomain& domain) {
        return Collect(domain.GetComponentDataInfos(),
            [](const DataInfo& info) { return Text(info.GetDataTag().GetName()); });
    };
    // Shared first; libraries in descending namespace order, components ascending.
    EXPECT_EQ((std::vector<std::string>{"S1", "B1", "A1"}), names(foreground));
    EXPECT_EQ((std::vector<std::string>{"S1"}), names(background));
    EXPECT_EQ((std::vector<std::string>{"B", "A", "B"}), Collect(foreground.GetNamespaces(), Text));

    foreground.RemoveComponent("S1");
    foreground.ResetPlc();
    EXPECT_EQ((std::vector<std::string>{"S1"}), names(foreground)) << "shared components stay";

    EXPECT_EQ((std::vector<std::string>{"Current", "Speed"}),
        Collect(background.GetComponentChildDataInfos("S1"),
            [](const DataInfo& info) { return Text(info.GetDataTag().GetName()); }));
    EXPECT_TRUE(Collect(background.GetComponentChildDataInfos("nobody"), [](const DataInfo&) { return ""; }).empty());
}

TEST_F(MetaDomainTest, BackgroundFlagsFollowTheSwap)
{
    Pair& pair = Pair::GetInstance();
    MetaDomain& first = pair.GetForeground();
    MetaDomain& second = pair.GetBackground();
    auto c = Motor("C", *libraryA);
    second.AddComponent(*libraryA, *c, false);
    auto flag = [](MetaDomain& domain) {
        auto infos = domain.GetComponentDataInfos();
        EXPECT_TRUE(infos->MoveNext());
        return infos->GetCurrent().GetDataTag().IsBackground();
    };
    EXPECT_TRUE(flag(second));
    EXPECT_EQ(&c->GetDataInfoProvider(true), second.GetDataInfoProvider("C"));
    pair.Swap();
    EXPECT_EQ(&second, &pair.GetForeground());
    EXPECT_FALSE(flag(second));
    EXPECT_EQ(&c->GetDataInfoProvider(false), second.GetDataInfoProvider("C"));
    EXPECT_TRUE(first.IsBackground());
}

TEST_F(MetaDomainTest, TypeInfosOfALibrary)
{
    MetaDomain& domain = Pair::GetInstance().GetForeground();
    auto c = Motor("C", *libraryA);
    domain.AddComponent(*libraryA, *c, false);
    EXPECT_EQ((std::vector<std::string>{MotorType, "Pos"}),
        Collect(domain.GetTypeInfos("A"), [](const TypeInfo& info) { return Text(info.GetIdentifier().GetName()); }));
    EXPECT_TRUE(Collect(domain.GetTypeInfos("Z"), [](const TypeInfo&) { return ""; }).empty());
    EXPECT_NE(nullptr, domain.GetTypeInfoProvider("A"));
    EXPECT_EQ(nullptr, domain.GetTypeInfoProvider("Z"));
    EXPECT_EQ(nullptr, domain.GetChangeNavigator("A"));
}

TEST(RscTypeConversionTest, Table)
{
    using Kiv::Plc::Commons::Internal::RscTypeConversion;
    EXPECT_EQ(DataType::Boolean, RscTypeConversion::Convert(RscType::Bool));
    EXPECT_EQ(DataType::Char8, RscTypeConversion::Convert(RscType::Char));
    EXPECT_EQ(DataType::Array, RscTypeConversion::Convert(RscType::Array));
    EXPECT_EQ(DataType::Enum, RscTypeConversion::Convert(static_cast<RscType>(37)));
    EXPECT_EQ(DataType::IecTimeOfDay64, RscTypeConversion::Convert(RscType::IecTimeOfDay64));
    EXPECT_EQ(DataType::None, RscTypeConversion::Convert(RscType::Utf16String));
    EXPECT_EQ(DataType::None, RscTypeConversion::Convert(RscType::None));
    EXPECT_EQ(DataType::None, RscTypeConversion::Convert(static_cast<RscType>(49)));
    EXPECT_EQ("Unable to convert Version to DataType.", MessageOf([] { RscTypeConversion::Convert(RscType::Version); }));
    EXPECT_EQ("Unable to convert End to DataType.", MessageOf([] { RscTypeConversion::Convert(RscType::End); }));
}

} // namespace Kiv::Plc::Commons::Tests

namespace Kiv::Plc::Commons::Tests
{

TEST_F(MetaDomainTest, OnePairPerProcess)
{
    EXPECT_EQ("AppDomain Singleton instance of type "
              "'Kiv::Plc::Commons::Domain::DualDomain<Kiv::Plc::Commons::Internal::Meta::MetaDomain>' was created yet!",
        MessageOf([&] { Pair::CreateInstance(shared); }));
}

} // namespace Kiv::Plc::Commons::Tests
