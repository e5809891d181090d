#include "Kiv/Plc/Commons/Meta/DataInfoProvider.hpp"
#include "Kiv/Plc/Commons/Meta/DynamicPortsBuilder.hpp"
#include "Kiv/Plc/Commons/Tests/MetaFixtures.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{

using namespace Kiv::Plc::Commons::Meta;

namespace
{
DataInfo Root(const char* name, bool background = false)
{
    return DataInfo(DataTag(name, nullptr, DataType::Int32, TypeIdentifier::Empty, background));
}

std::vector<std::string> Names(IDataInfoProvider& provider, std::vector<bool>* flags = nullptr)
{
    std::vector<std::string> names;
    auto roots = provider.GetRoots();
    while (roots->MoveNext())
    {
        names.push_back(roots->GetCurrent().GetDataTag().GetName().c_str());
        if (flags != nullptr)
        {
            flags->push_back(roots->GetCurrent().GetDataTag().IsBackground());
        }
    }
    return names;
}
} // namespace

TEST(DataInfoProviderTest, RootsByName)
{
    DataInfoProvider provider("My.Lib", nullptr);
    provider.AddDataInfo(Root("Speed"));
    EXPECT_EQ("Could not add data info as root in library My.Lib: Local variable name 'Speed' yet exists.",
        MessageOf([&] { provider.AddDataInfo(Root("Speed", true)); }));
    EXPECT_FALSE(provider.GetRoot("Speed").GetDataTag().IsBackground()) << "the first entry stays";
    provider.AddDataInfo(Root("speed"));

    for (const auto& [name, character] : std::vector<std::pair<const char*, char>>{{"a.b", '.'}, {"x[1]", '['}, {"y]", ']'}})
    {
        EXPECT_EQ(std::string("The local variable name '") + name + "' contains the following illegal character '" +
                      character + "'",
            MessageOf([&] { provider.AddDataInfo(Root(name)); }));
    }
    for (const char* name : {"with blank", "a:b", "a/b", ""})
    {
        EXPECT_NO_THROW(provider.AddDataInfo(Root(name))) << name;
    }

    EXPECT_EQ(DataType::None, provider.GetRoot("missing").GetDataTag().GetDataType());
    EXPECT_TRUE(provider.GetBackgroundProvider().GetRoot("missing").GetDataTag().IsBackground());
}

TEST(DataInfoProviderTest, EnumerationOrderAndBackgroundView)
{
    DataInfoProvider provider("My.Lib", nullptr);
    for (const char* name : {"b", "a", "ab"})
    {
        provider.AddDataInfo(Root(name));
    }
    std::vector<bool> flags;
    EXPECT_EQ((std::vector<std::string>{"a", "ab", "b"}), Names(provider, &flags));
    EXPECT_EQ((std::vector<bool>{false, false, false}), flags);
    flags.clear();
    EXPECT_EQ((std::vector<std::string>{"a", "ab", "b"}), Names(provider.GetBackgroundProvider(), &flags));
    EXPECT_EQ((std::vector<bool>{true, true, true}), flags);
    provider.Reset();
    EXPECT_TRUE(Names(provider).empty());
}

TEST_F(AppDomainTest, MetaComponentPhases)
{
    TypeSystem::TypeDomain domain("My.Lib");
    FixtureMetaLibrary library(GetAppDomain(), domain);
    FixtureMotorComponent motor(application, library, "Motor1", library.GetNamespace());
    EXPECT_TRUE(Names(motor.GetDataInfoProvider(false)).empty());
    motor.SetupSettings();
    EXPECT_EQ((std::vector<std::string>{"Current", "Speed"}), Names(motor.GetDataInfoProvider(false)));
    EXPECT_TRUE(motor.GetDataInfoProvider(true).GetRoot("Speed").GetDataTag().IsBackground());
    EXPECT_EQ(nullptr, motor.GetDataNavigator());
    motor.Dispose();
    EXPECT_TRUE(Names(motor.GetDataInfoProvider(false)).empty());
    motor.SetupSettings();
    EXPECT_EQ(2u, Names(motor.GetDataInfoProvider(false)).size());
    EXPECT_STREQ("My.Lib", library.GetNamespace());
    EXPECT_EQ(&library.GetTypeInfoProvider(false), &library.GetTypeInfoProvider(true));
    EXPECT_EQ(nullptr, library.GetChangeNavigator());
}

TEST(DynamicPortsBuilderTest, PortsArePointersInTheInstance)
{
    std::array<std::uint8_t*, 2> table{};
    DynamicPortsBuilder builder("first", "t", "i", 64, 8, 16, 2, table.data());
    std::int32_t a = 0;
    double b = 0;
    builder.AddPort("A", DataType::Int32, "", 4, 4, ArrayDimensions::Empty, StandardAttribute::Input,
        reinterpret_cast<std::uint8_t*>(&a));
    builder.AddPort("B", DataType::Float64, "", 8, 8, ArrayDimensions::Empty, StandardAttribute::Output,
        reinterpret_cast<std::uint8_t*>(&b));
    EXPECT_EQ(2u, builder.GetNumberOfPorts());
    const ChildTypeInfo& first = builder.GetFields()[0].GetField();
    EXPECT_EQ(static_cast<DataType>(0x20B), first.GetDataType());
    EXPECT_EQ(16u, first.GetOffset());
    EXPECT_EQ(4u, first.GetSize());
    EXPECT_EQ(16u + sizeof(void*), builder.GetFields()[1].GetField().GetOffset());
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(&b), table[1]);
    EXPECT_EQ(DataType::Program, builder.GetTypeDefinition().GetTypeInfo().GetDataType());

    EXPECT_EQ("Too many dynamic ports in program instance 'i' of type 't'. Max ports allowed: 2",
        MessageOf([&] {
            builder.AddPort("C", DataType::Int32, "", 4, 4, ArrayDimensions::Empty, StandardAttribute::None, nullptr);
        }));
    EXPECT_EQ(2u, builder.GetNumberOfPorts());
}

TEST(DynamicPortsBuilderTest, RefusedPortsChangeNothing)
{
    std::array<std::uint8_t*, 4> table{};
    DynamicPortsBuilder builder("first", "t", "i", 64, 8, 0, 4, table.data());
    std::uint8_t data = 0;
    builder.AddPort("A", DataType::Int32, "", 4, 4, ArrayDimensions::Empty, StandardAttribute::None, &data);
    struct Case
    {
        const char* name;
        std::uint32_t code;
        const char* message;
    };
    const Case cases[] = {
        {"", 0x0B, "Invalid parameter value: 'name' = '': Invalid port name in program instance 'i' of type 't'"},
        {"A", 0x0B,
            "Invalid parameter value: 'name' = 'A': Duplicate dynamic port name in program instance 'i' of type 't'"},
        {"P", 0x20B,
            "Port 'P' in program instance 'i' of type 't' must not be a pointer! (data type=Int32*, type=T)"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.message, MessageOf([&] {
            builder.AddPort(c.name, static_cast<DataType>(c.code), "T", 4, 4, ArrayDimensions::Empty,
                StandardAttribute::None, &data);
        })) << c.name;
        EXPECT_EQ(1u, builder.GetNumberOfPorts());
        EXPECT_EQ(nullptr, table[1]);
    }
}

} // namespace Kiv::Plc::Commons::Tests
