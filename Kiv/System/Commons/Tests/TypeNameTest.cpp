// Readable type names: demangling and the removal of type keywords.
#include "Kiv/Exception.hpp"
#include "Kiv/RuntimeTypeInfo.hpp"
#include "Kiv/TypeName.hpp"

#include <gtest/gtest.h>

#include <map>
#include <typeinfo>

using Kiv::RuntimeTypeInfo;
using Kiv::String;
using Kiv::TypeName;

namespace KivTypeNameTest
{
struct Subclass
{
};
enum class Color
{
    Red
};
template <class T>
struct Holder
{
};
} // namespace KivTypeNameTest

TEST(TypeNameTest, DemangleSymbolReturnsTheReadableFormOrEmpty)
{
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"N3Kiv9ExceptionE", "Kiv::Exception"},
        {"i", "int"},
        {"_Z3foov", "foo()"},
        {"_ZN3Kiv9Exception8ToStringEv", "Kiv::Exception::ToString()"},
        {"not a mangled name", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(RuntimeTypeInfo::DemangleSymbol(c.name), c.expected) << (c.name != nullptr ? c.name : "(null)");
    }
    EXPECT_EQ(RuntimeTypeInfo::DemangleSymbol(typeid(KivTypeNameTest::Subclass).name()), "KivTypeNameTest::Subclass");
}

TEST(TypeNameTest, NamesAreFullyQualified)
{
    EXPECT_EQ(TypeName<Kiv::Exception>().GetName(), "Kiv::Exception");
    EXPECT_EQ(TypeName<int>().GetName(), "int");
    EXPECT_EQ(TypeName<String>().GetName(), "Kiv::BasicString<char>");
    EXPECT_EQ(TypeName<KivTypeNameTest::Color>().GetName(), "KivTypeNameTest::Color");
    using Map = std::map<int, char>;
    EXPECT_EQ(TypeName<Map>().GetName(), "std::map<int, char, std::less<int>, std::allocator<std::pair<int const, char> > >");
    EXPECT_FALSE(TypeName<int>().IsReadable());
}

TEST(TypeNameTest, RawNamesAreMadeReadableUnlessMarkedReadable)
{
    EXPECT_EQ(TypeName<Kiv::Exception>("N3Kiv9ExceptionE", false).GetName(), "Kiv::Exception");
    EXPECT_EQ(TypeName<Kiv::Exception>("*N3Kiv9ExceptionE", false).GetName(), "Kiv::Exception");
    EXPECT_EQ(TypeName<Kiv::Exception>("class Already Readable", true).GetName(), "class Already Readable");
    EXPECT_TRUE(TypeName<Kiv::Exception>("x", true).IsReadable());
}

// The failure used to name T instead of the raw name that could not be
// demangled.
TEST(TypeNameTest, DemanglingFailureNamesTheRawName)
{
    try
    {
        TypeName<Kiv::Exception>("no type", false);
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ(e.GetMessage(), "Demangling of type name 'no type' failed.");
    }
}

TEST(TypeNameTest, KeywordsAreRemovedWhereTheyStandAsWords)
{
    const struct
    {
        const char* name;
        const char* keyword;
        const char* expected;
    } cases[] = {
        {"class Kiv::Foo", "class ", "Kiv::Foo"},
        {"Kiv::Holder<class Kiv::Foo, struct Kiv::Bar>", "class ", "Kiv::Holder<Kiv::Foo, struct Kiv::Bar>"},
        {"Kiv::Holder<struct Kiv::Bar>", "struct ", "Kiv::Holder<Kiv::Bar>"},
        {"enum Kiv::Color", "enum ", "Kiv::Color"},
        {"Kiv::NoBlanks", "class ", "Kiv::NoBlanks"},
        {"class class Kiv::Twice", "class ", "Kiv::Twice"},
        // An identifier that only ends in the keyword keeps its text: the name
        // used to lose "class" here and to name a type that does not exist.
        {"Kiv::Holder<Kiv::Subclass const>", "class ", "Kiv::Holder<Kiv::Subclass const>"},
        {"Kiv::Holder<Kiv::my_class const>", "class ", "Kiv::Holder<Kiv::my_class const>"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(RuntimeTypeInfo::RemoveKeyword(String(c.name), c.keyword), c.expected) << c.name;
    }
}

// The readable name of a template over "const Subclass" used to come out as
// "...Holder<KivTypeNameTest::Subconst>".
TEST(TypeNameTest, IdentifierEndingInAKeywordSurvives)
{
    EXPECT_EQ(TypeName<KivTypeNameTest::Holder<const KivTypeNameTest::Subclass>>().GetName(),
        "KivTypeNameTest::Holder<KivTypeNameTest::Subclass const>");
}
