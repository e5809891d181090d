#include "Kiv/Plc/Commons/Meta/ITypeNavigator.hpp"
#include "Kiv/Plc/Commons/Meta/StructNavigator.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfoProvider.hpp"
#include "Kiv/Plc/Commons/Meta/TypeSystem/TypeDomain.hpp"
#include "Kiv/Plc/Commons/Tests/MetaFixtures.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{

using namespace Kiv::Plc::Commons::Meta;
using namespace Kiv::Plc::Commons::Meta::TypeSystem;

namespace
{
TypeDefinition Struct(const char* name, std::uint32_t size, TypeDefinition::Fields fields = {})
{
    return TypeDefinition(DataType::Struct, name, size, 4, fields);
}

// A navigator over one provider, as the browsing services give one.
class ProviderNavigator : public ITypeNavigator
{
public:
    explicit ProviderNavigator(ITypeInfoProvider& provider) : provider(provider) {}
    TypeInfo GetTypeInfo(const TypeIdentifier& identifier, bool) override { return provider.GetTypeInfo(identifier); }
    void GetChilds(const TypeIdentifier& identifier, std::vector<ChildTypeInfo>& childs, bool) override
    {
        auto enumerator = provider.GetChilds(identifier);
        while (enumerator->MoveNext())
        {
            childs.push_back(enumerator->GetCurrent());
        }
    }
    ChildTypeInfo GetChild(const TypeIdentifier& identifier, const String& name, bool) override
    {
        return provider.GetChildTypeInfo(identifier, name);
    }

private:
    ITypeInfoProvider& provider;
};
} // namespace

TEST(TypeSystemTest, DefinitionsAreStoredByResolvedName)
{
    TypeDomain domain("My.Lib", {Struct("Motor", 8), Struct("Motor", 16), Struct("Other.Ns/Valve", 4)});
    ASSERT_NE(nullptr, domain.GetTypeDefinition("Motor"));
    EXPECT_EQ(16u, domain.GetTypeDefinition("Motor")->GetTypeInfo().GetSize()) << "the later one of the list";
    const TypeDefinition* valve = domain.GetTypeDefinition("Valve");
    ASSERT_NE(nullptr, valve);
    EXPECT_EQ("Other.Ns", valve->GetTypeInfo().GetIdentifier().GetNamespace());

    domain.AddTypeDefinition(Struct("Motor", 32));
    EXPECT_EQ(16u, domain.GetTypeDefinition("Motor")->GetTypeInfo().GetSize()) << "the first one stays";
    domain.ReplaceTypeDefinition(Struct("Motor", 32));
    EXPECT_EQ(32u, domain.GetTypeDefinition("Motor")->GetTypeInfo().GetSize());

    domain.AddTypeDefinition(Struct("Axis", 1));
    std::vector<std::string> names;
    TypeDomain::TypeInfoEnumerator types(domain);
    while (types.MoveNext())
    {
        names.push_back(types.GetCurrent().GetIdentifier().GetName().c_str());
    }
    EXPECT_EQ((std::vector<std::string>{"Axis", "Motor", "Valve"}), names);
}

TEST(TypeSystemTest, FieldsResolveTheirTypes)
{
    TypeDomain domain("My.Lib",
        {Struct("Motor", 24,
            {FieldDefinition("a", 0, DataType::Int32, "Ignored", 4, 4),
                FieldDefinition("b", 4, static_cast<DataType>(0x80B), "MotorState", 4, 4),
                FieldDefinition("c", 8, static_cast<DataType>(0x80B), "", 4, 4),
                FieldDefinition("d", 12, DataType::String, "", 4, 4),
                FieldDefinition("e", 16, DataType::Struct, "Other/Pos", 8, 4, ArrayDimensions{2u},
                    StandardAttribute::Retain),
                FieldDefinition("a", 20, DataType::Int16, "", 2, 2)})});
    const TypeDefinition& motor = *domain.GetTypeDefinition("Motor");
    EXPECT_TRUE(motor.GetField("a")->GetField().GetIdentifier().IsEmpty());
    EXPECT_EQ(0u, motor.GetField("a")->GetField().GetOffset()) << "the first of two fields of one name";
    EXPECT_EQ(TypeIdentifier("MotorState", "My.Lib", nullptr), motor.GetField("b")->GetField().GetIdentifier());
    EXPECT_TRUE(motor.GetField("c")->GetField().GetIdentifier().IsEmpty());
    EXPECT_EQ(TypeIdentifier("", "My.Lib", nullptr), motor.GetField("d")->GetField().GetIdentifier());
    const ChildTypeInfo& e = motor.GetField("e")->GetField();
    EXPECT_EQ(TypeIdentifier("Pos", "Other", nullptr), e.GetIdentifier());
    EXPECT_EQ(static_cast<DataType>(0x442), e.GetDataType());
    EXPECT_EQ(ChildKind::Instance, e.GetChildKind());
    EXPECT_EQ(nullptr, motor.GetField("A"));
}

TEST(TypeSystemTest, TypeNameLimits)
{
    EXPECT_NO_THROW(Struct(std::string(1024, 'n').c_str(), 4));
    EXPECT_EQ("Invalid parameter value: 'typeName' = '" + std::string(1025, 'n') +
                  "': Type type name is too long! (max: 1024)",
        MessageOf([] { Struct(std::string(1025, 'n').c_str(), 4); }));
    EXPECT_NO_THROW(FieldDefinition("f", 0, DataType::Struct, String(1024, 't'), 4, 4));
    EXPECT_EQ("Invalid parameter value: 'typeName' = '" + std::string(1025, 't') +
                  "': Type type name of 'f' is too long! (max: 1024)",
        MessageOf([] { FieldDefinition("f", 0, DataType::Struct, String(1025, 't'), 4, 4); }));
}

TEST(TypeSystemTest, ProviderAnswersByName)
{
    TypeDomain domain("My.Lib", {Struct("Motor", 12,
                                     {FieldDefinition("x", 0, DataType::Int32, "", 4, 4),
                                         FieldDefinition("y", 4, DataType::Int32, "", 4, 4)})});
    TypeInfoProvider provider(domain);
    EXPECT_EQ(12u, provider.GetTypeInfo(TypeIdentifier("Motor", "", nullptr)).GetSize());
    EXPECT_EQ(12u, provider.GetTypeInfo(TypeIdentifier("Motor", "My.Lib", nullptr)).GetSize());
    EXPECT_EQ(DataType::None, provider.GetTypeInfo(TypeIdentifier("Axis", "My.Lib", nullptr)).GetDataType());
    const TypeIdentifier foreign("Motor", "Other.Lib", nullptr);
    EXPECT_EQ("Invalid parameter value: 'typeId' = 'Other.Lib/Motor': Library namespace does not match namespace "
              "of this library",
        MessageOf([&] { (void)provider.GetTypeInfo(foreign); }));
    EXPECT_EQ("Invalid parameter value: 'type' = 'Other.Lib/Motor': Library namespace does not match namespace "
              "of this library",
        MessageOf([&] { (void)provider.GetChilds(foreign); }));
    EXPECT_EQ(4u, provider.GetChildTypeInfo(foreign, "y").GetOffset());
    EXPECT_EQ(4u, provider.GetChildInfo(TypeIdentifier("Motor", "", nullptr), "y").offset);
    EXPECT_EQ(0xFFFFFFFFu, provider.GetChildInfo(TypeIdentifier("Motor", "", nullptr), "z").offset);
    EXPECT_EQ(0xFFFFFFFFu, provider.GetChildTypeInfo(TypeIdentifier("Axis", "", nullptr), "x").GetOffset());
    EXPECT_FALSE(provider.GetChilds(TypeIdentifier("Axis", "", nullptr))->MoveNext());
    auto childs = provider.GetChilds(TypeIdentifier("Motor", "", nullptr));
    EXPECT_EQ((std::vector<std::string>{"x", "y"}),
        Collect(childs, [](const ChildTypeInfo& c) { return std::string(c.GetName().c_str()); }));
}

TEST(TypeSystemTest, StructNavigatorWalksFields)
{
    TypeDomain domain("My.Lib", {Struct("Point", 12,
                                     {FieldDefinition("x", 0, DataType::Int32, "", 4, 4),
                                         FieldDefinition("y", 4, DataType::Int32, "", 4, 4),
                                         FieldDefinition("z", 8, DataType::Int32, "", 4, 4)}),
                                    TypeDefinition(DataType::Int32, "Plain", 4, 4, {})});
    TypeInfoProvider provider(domain);
    ProviderNavigator navigator(provider);
    const TypeIdentifier point("Point", "My.Lib", nullptr);
    StructNavigator structure(point, navigator, true);
    std::array<std::int32_t, 3> value{};
    auto fields = structure.GetEnumerator(value.data());
    for (std::size_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(fields.MoveNext());
        EXPECT_EQ(&value[i], fields.GetCurrent().GetDataTag().GetDataAddress());
        EXPECT_FALSE(fields.GetCurrent().GetDataTag().IsBackground());
    }
    EXPECT_FALSE(fields.MoveNext());
    EXPECT_EQ(8u, structure.GetOffset("z"));

    const TypeIdentifier plain("Plain", "My.Lib", nullptr);
    EXPECT_EQ("Structure type expected", MessageOf([&] { StructNavigator(plain, navigator, false); }));
    const TypeIdentifier missing("Missing", "My.Lib", nullptr);
    EXPECT_EQ("Structure type expected", MessageOf([&] { StructNavigator(missing, navigator, false); }));
}

} // namespace Kiv::Plc::Commons::Tests
