#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/delegate.hpp"

namespace
{

class Counter
{
public:
    virtual ~Counter() = default;

    virtual int Add(int value)
    {
        this->total += value;
        return this->total;
    }

    int Other(int value)
    {
        return -value;
    }

    int Get(int offset) const
    {
        return this->total + offset;
    }

    int total = 0;
};

class DoublingCounter : public Counter
{
public:
    int Add(int value) override
    {
        return Counter::Add(2 * value);
    }
};

int Negate(int value)
{
    return -value;
}

int Square(int value)
{
    return value * value;
}

void Append(std::string& text)
{
    text += "x";
}

using ::Kiv::System::Commons::Tests::MessageOf;

using IntDelegate = Kiv::delegate<int(int)>;

TEST(DelegateTest, InvokesEveryKindOfTarget)
{
    Counter counter;
    const Counter& constCounter = counter;
    int captured = 10;
    struct Case
    {
        const char* kind;
        IntDelegate target;
        int argument;
        int expected;
    };
    const std::vector<Case> cases = {
        {"member function", IntDelegate(&counter, &Counter::Add), 5, 5},
        {"const member function", IntDelegate(&constCounter, &Counter::Get), 1, 6},
        {"free function", IntDelegate(&Negate), 3, -3},
        {"lambda", IntDelegate([&captured](int v) { return captured + v; }), 1, 11},
        {"std::function", IntDelegate(std::function<int(int)>(&Square)), 4, 16},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, c.target(c.argument)) << c.kind;
    }
}

TEST(DelegateTest, VirtualMemberReachesTheMostDerivedOverride)
{
    DoublingCounter counter;
    IntDelegate bound(static_cast<Counter*>(&counter), &Counter::Add);
    EXPECT_EQ(6, bound(3));
}

TEST(DelegateTest, ReferenceArgumentsAndExceptionsPassThrough)
{
    std::string text;
    Kiv::delegate<void(std::string&)> append(&Append);
    append(text);
    append(text);
    EXPECT_EQ("xx", text);

    Kiv::delegate<void()> throwing([] { throw std::runtime_error("from the target"); });
    EXPECT_THROW(throwing(), std::runtime_error);
}

TEST(DelegateTest, EqualityFollowsTargetAndObject)
{
    Counter a;
    Counter b;
    DoublingCounter derived;
    const IntDelegate lambda([](int v) { return v; });
    struct Case
    {
        const char* what;
        IntDelegate left;
        IntDelegate right;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"same object, same member, built apart", IntDelegate(&a, &Counter::Add), IntDelegate(&a, &Counter::Add), true},
        {"two objects of one class", IntDelegate(&a, &Counter::Add), IntDelegate(&b, &Counter::Add), false},
        {"same object, two members", IntDelegate(&a, &Counter::Add), IntDelegate(&a, &Counter::Other), false},
        {"same virtual member on a derived object", IntDelegate(&derived, &Counter::Add),
         IntDelegate(static_cast<Counter*>(&derived), &Counter::Add), true},
        {"same const member", IntDelegate(static_cast<const Counter*>(&a), &Counter::Get),
         IntDelegate(static_cast<const Counter*>(&a), &Counter::Get), true},
        {"one free function", IntDelegate(&Negate), IntDelegate(&Negate), true},
        {"two free functions", IntDelegate(&Negate), IntDelegate(&Square), false},
        {"member against free function", IntDelegate(&a, &Counter::Add), IntDelegate(&Negate), false},
        {"lambda against member", lambda, IntDelegate(&a, &Counter::Add), false},
        {"member against lambda", IntDelegate(&a, &Counter::Add), lambda, false},
        {"two empty delegates", IntDelegate(), IntDelegate(), true},
        {"empty against bound", IntDelegate(), IntDelegate(&Negate), false},
        {"bound against empty", IntDelegate(&Negate), IntDelegate(), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equal, c.left == c.right) << c.what;
        EXPECT_EQ(!c.equal, c.left != c.right) << c.what;
    }
}

TEST(DelegateTest, ComparingTwoLambdaDelegatesRaises)
{
    const IntDelegate lambda([](int v) { return v; });
    const IntDelegate other{std::function<int(int)>(&Negate)};
    EXPECT_EQ("Equality operation is not supported by lamda expressions or std::function.",
              MessageOf([&] { (void)(lambda == other); }));
    EXPECT_EQ("Equality operation is not supported by lamda expressions or std::function.",
              MessageOf([&] { (void)(lambda == IntDelegate(lambda)); }));
}

TEST(DelegateTest, KnowsWhetherItIsValidOrALambda)
{
    Counter counter;
    EXPECT_FALSE(IntDelegate().IsValid());
    EXPECT_TRUE(IntDelegate(&Negate).IsValid());
    EXPECT_TRUE(static_cast<bool>(IntDelegate(&counter, &Counter::Add)));
    int captured = 1;
    EXPECT_TRUE(IntDelegate([captured](int v) { return v + captured; }).IsLambda());
    // A lambda without captures converts to a function pointer, yet it stays a
    // lambda delegate, so events still refuse it.
    EXPECT_TRUE(IntDelegate([](int v) { return v; }).IsLambda());
    EXPECT_FALSE(IntDelegate(&Negate).IsLambda());
    EXPECT_FALSE(IntDelegate(&counter, &Counter::Add).IsLambda());
}

TEST(DelegateTest, EmptyStdFunctionRaisesBadFunctionCall)
{
    IntDelegate empty{std::function<int(int)>()};
    EXPECT_THROW(empty(1), std::bad_function_call);
}

// Pins the fault that invoking a delegate without a target called through a
// null pointer: it raises Kiv::Exception instead.
TEST(DelegateTest, InvokingAnEmptyDelegateRaisesInsteadOfCrashing)
{
    Counter* noObject = nullptr;
    int (Counter::*noMember)(int) = nullptr;
    int (*noFunction)(int) = nullptr;
    Counter counter;
    const std::vector<std::pair<const char*, IntDelegate>> cases = {
        {"default constructed", IntDelegate()},
        {"null object", IntDelegate(noObject, &Counter::Add)},
        {"null member", IntDelegate(&counter, noMember)},
        {"null function", IntDelegate(noFunction)},
    };
    for (const auto& [what, target] : cases)
    {
        EXPECT_FALSE(target.IsValid()) << what;
        EXPECT_EQ("Invoked delegate is not valid.", MessageOf([&] { target(1); })) << what;
    }
}

} // namespace
