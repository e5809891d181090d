#include "Kiv/Plc/Commons/Meta/IMetaComponent.hpp"
#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_set>

namespace Kiv::Plc::Commons::Tests
{

using Kiv::System::Commons::Tests::MessageOf;

using namespace Kiv::Plc::Commons::Meta;

namespace
{
const void* Tag(std::uintptr_t value)
{
    return reinterpret_cast<const void*>(value);
}


// A meta component that is no IComponent.
class BareMetaComponent : public IMetaComponent
{
public:
    IDataInfoProvider& GetDataInfoProvider(bool) override { throw std::logic_error("not used"); }
    void* GetDataNavigator() override { return nullptr; }
};
} // namespace

TEST(TypeIdentifierTest, CreateSplitsAtTheFirstSlash)
{
    struct Case
    {
        const char* fullName;
        const char* ns;
        const char* expectedNs;
        const char* expectedName;
    };
    const Case cases[] = {
        {"Lib.Types/Motor", "X", "Lib.Types", "Motor"},
        {"Motor", "X", "X", "Motor"},
        {"A/B/C", "X", "A", "B/C"},
        {"/X", "Y", "", "X"},
    };
    for (const Case& c : cases)
    {
        const TypeIdentifier identifier = TypeIdentifier::Create(c.fullName, c.ns, nullptr);
        EXPECT_EQ(c.expectedNs, identifier.GetNamespace()) << c.fullName;
        EXPECT_EQ(c.expectedName, identifier.GetName()) << c.fullName;
    }
    EXPECT_EQ("/T", TypeIdentifier("T", "", nullptr).GetFullName());
    EXPECT_EQ("/", TypeIdentifier::Empty.GetFullName());
    EXPECT_TRUE(TypeIdentifier::Empty.IsEmpty());
    EXPECT_TRUE(TypeIdentifier("", "", Tag(8)).IsEmpty());
}

TEST(TypeIdentifierTest, IdentityIgnoresTheTypeTag)
{
    const TypeIdentifier a("T", "N", Tag(0x10), Tag(0x20));
    const TypeIdentifier b("T", "N", Tag(0x30), Tag(0x20));
    const TypeIdentifier c("T", "N", Tag(0x10), Tag(0x21));
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_EQ(a.GetHashValue(), b.GetHashValue());
    EXPECT_NE(a, c);
    EXPECT_TRUE(a < c);
    EXPECT_TRUE(a.AreFullNamesEqual(c));

    // Names first, then namespaces, byte-wise with the shorter prefix first.
    std::map<TypeIdentifier, int> ordered{{TypeIdentifier("ab", "A", nullptr), 1},
        {TypeIdentifier("a", "Z", nullptr), 2}, {TypeIdentifier("ab", "", nullptr), 3}};
    std::string order;
    for (const auto& [identifier, value] : ordered)
    {
        order += std::to_string(value);
    }
    EXPECT_EQ("231", order);
    std::unordered_set<TypeIdentifier> set{a, b, c};
    EXPECT_EQ(2u, set.size());
}

TEST(TypeIdentifierTest, TextFormAndCacheSize)
{
    EXPECT_EQ("N/T", TypeIdentifier("T", "N", nullptr).ToString());
    const std::string withTag = TypeIdentifier("T", "N", Tag(0xAB0)).ToString().c_str();
    EXPECT_EQ("N/T (0xab0)", withTag);
    // Short strings count the capacity held inside the string object.
    const TypeIdentifier shortNames("T", "N", nullptr);
    EXPECT_EQ(shortNames.GetName().capacity() + shortNames.GetNamespace().capacity() + 9, shortNames.GetCacheSize());
    EXPECT_GE(TypeIdentifier(String(100, 'x'), "N", nullptr).GetCacheSize(), 100u + 9u);
}

TEST(TypeIdentifierTest, DownloadChangeInterfaceHoldsNoState)
{
    TypeIdentifier identifier("T", "N", nullptr);
    const std::uint8_t byte = 0;
    identifier.SetChangeCounterpartTypeTag(&byte);
    identifier.SwapDomain();
    EXPECT_EQ(nullptr, identifier.GetChangeCounterpartTypeTag());
}

TEST(TypeIdentifierTest, UniqueComponentIdentifierNeedsAComponent)
{
    EXPECT_EQ("The TypeIdentifier's type tag is nullptr. Is this a component?",
        MessageOf([] { (void)TypeIdentifier("T", "N", nullptr).CreateUniqueComponentTypeIdentifier(); }));
    BareMetaComponent bare;
    const TypeIdentifier identifier("T", "N", static_cast<const IMetaComponent*>(&bare));
    EXPECT_EQ("Could not get IComponent pointer for '" + std::string(identifier.ToString().c_str()) + "'",
        MessageOf([&] { (void)identifier.CreateUniqueComponentTypeIdentifier(); }));
}

} // namespace Kiv::Plc::Commons::Tests
