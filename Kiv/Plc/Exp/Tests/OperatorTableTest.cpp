// Every pair of element types against a reference that works in mathematical
// values: integers as __int128, Float32 and Float64 by their rounding rules.
#include "Kiv/Plc/Exp/ExpressionFactory.hpp"
#include "Kiv/Plc/Exp/Internal/ElementType.hpp"
#include "Kiv/Plc/Exp/Internal/Operators.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace
{

using Kiv::Plc::Commons::DataType;
using Kiv::Plc::Exp::ExpressionFactory;
using Kiv::Plc::Exp::OperatorType;
using namespace Kiv::Plc::Exp::Internal;

// A value as the reference sees it.
struct MathValue
{
    enum class Kind
    {
        Integer,
        Single,
        Double
    } kind;
    __int128 integer = 0;
    double real = 0.0; // the float or double value, exact
};

template <class T>
MathValue ToMath(T value)
{
    if constexpr (std::is_same_v<T, float>)
    {
        return {MathValue::Kind::Single, 0, value};
    }
    else if constexpr (std::is_same_v<T, double>)
    {
        return {MathValue::Kind::Double, 0, value};
    }
    else if constexpr (std::is_same_v<T, char>)
    {
        return {MathValue::Kind::Integer, static_cast<unsigned char>(value), 0.0};
    }
    else
    {
        return {MathValue::Kind::Integer, static_cast<__int128>(value), 0.0};
    }
}

double AsDouble(const MathValue& v)
{
    return v.kind == MathValue::Kind::Integer ? static_cast<double>(v.integer) : v.real;
}
float AsFloat(const MathValue& v)
{
    return v.kind == MathValue::Kind::Integer ? static_cast<float>(v.integer) : static_cast<float>(v.real);
}
bool IsNonZero(const MathValue& v)
{
    return v.kind == MathValue::Kind::Integer ? v.integer != 0 : v.real != 0.0;
}

// -1 less, 0 equal, 1 greater, 2 unordered (NaN).
int Order(const MathValue& a, const MathValue& b)
{
    auto order = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : x == y ? 0 : 2; };
    if (a.kind == MathValue::Kind::Double || b.kind == MathValue::Kind::Double)
    {
        return order(AsDouble(a), AsDouble(b));
    }
    if (a.kind == MathValue::Kind::Single || b.kind == MathValue::Kind::Single)
    {
        return order(AsFloat(a), AsFloat(b));
    }
    return order(a.integer, b.integer);
}

bool Reference(OperatorType type, const MathValue& a, const MathValue& b)
{
    const int order = Order(a, b);
    switch (type)
    {
    case OperatorType::Equals:
        return order == 0;
    case OperatorType::NotEqual:
        return order != 0;
    case OperatorType::GreaterThan:
        return order == 1;
    case OperatorType::GreaterEqual:
        return order == 1 || order == 0;
    case OperatorType::LessThan:
        return order == -1;
    case OperatorType::LessEqual:
        return order == -1 || order == 0;
    case OperatorType::And:
        return IsNonZero(a) && IsNonZero(b);
    case OperatorType::Or:
        return IsNonZero(a) || IsNonZero(b);
    case OperatorType::Not:
        return !IsNonZero(a);
    default:
        return false;
    }
}

// Edges of every type and the values where conversions go wrong: signed
// against unsigned, 2^24 and 2^53 against float rounding, NaN and -0.0.
template <class T>
std::vector<T> Samples()
{
    std::vector<T> samples;
    if constexpr (std::is_same_v<T, bool>)
    {
        samples = {false, true};
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        samples = {std::numeric_limits<T>::quiet_NaN(), -std::numeric_limits<T>::infinity(), T(-1e30), T(-128), T(-1),
            T(-0.0), T(0), T(0.5), T(1), T(100), T(200), T(16777216), T(4294967296.0), T(9007199254740992.0),
            T(18446744073709551616.0), std::numeric_limits<T>::infinity()};
    }
    else
    {
        using Limits = std::numeric_limits<T>;
        const __int128 candidates[] = {static_cast<__int128>(Limits::min()), -128, -1, 0, 1, 100, 200, 255,
            16777216, 16777217, 4294967295, 4294967296, 9007199254740993, static_cast<__int128>(Limits::max()),
            static_cast<__int128>(Limits::max()) - 1};
        for (__int128 candidate : candidates)
        {
            const __int128 low = std::is_same_v<T, char> ? 0 : static_cast<__int128>(Limits::min());
            const __int128 high = std::is_same_v<T, char> ? 255 : static_cast<__int128>(Limits::max());
            if (candidate >= low && candidate <= high)
            {
                samples.push_back(static_cast<T>(candidate));
            }
        }
    }
    return samples;
}

std::string Text(const MathValue& v)
{
    std::ostringstream os;
    if (v.kind == MathValue::Kind::Integer)
    {
        os << static_cast<long double>(v.integer);
    }
    else
    {
        os.precision(17);
        os << v.real;
    }
    return os.str();
}

constexpr OperatorType binaryOperators[] = {OperatorType::Equals, OperatorType::NotEqual, OperatorType::GreaterThan,
    OperatorType::GreaterEqual, OperatorType::LessThan, OperatorType::LessEqual, OperatorType::And, OperatorType::Or,
    OperatorType::Not};

struct TableResult
{
    int pairs = 0;
    int checks = 0;
    std::vector<std::string> failures;
};

template <class T, class U>
void CheckPair(const ExpressionFactory& factory, TableResult& result)
{
    ++result.pairs;
    for (T a : Samples<T>())
    {
        for (U b : Samples<U>())
        {
            for (OperatorType type : binaryOperators)
            {
                T left = a;
                U right = b;
                const bool actual =
                    factory.CreateExpression(DataTypeOf<T>, &left, DataTypeOf<U>, &right, type)->Evaluate();
                const bool expected = Reference(type, ToMath(a), ToMath(b));
                ++result.checks;
                if (actual != expected && result.failures.size() < 50)
                {
                    std::ostringstream os;
                    os << DataTypeOf<T> << " " << Text(ToMath(a)) << " " << static_cast<int>(type) << " "
                       << DataTypeOf<U> << " " << Text(ToMath(b)) << ": got " << actual << ", expected " << expected;
                    result.failures.push_back(os.str());
                }
            }
        }
    }
}

template <class T, class... U>
void CheckLeft(const ExpressionFactory& factory, TableResult& result, TypeList<U...>)
{
    (CheckPair<T, U>(factory, result), ...);
}

template <class... T>
void CheckAll(const ExpressionFactory& factory, TableResult& result, TypeList<T...>)
{
    (CheckLeft<T>(factory, result, ElementTypes{}), ...);
}

TEST(OperatorTableTest, EveryPairAndOperatorMatchesTheMathematicalReference)
{
    ExpressionFactory factory;
    TableResult result;
    CheckAll(factory, result, ElementTypes{});
    EXPECT_EQ(144, result.pairs);
    EXPECT_GT(result.checks, 144 * 9 * 4);
    for (const std::string& failure : result.failures)
    {
        ADD_FAILURE() << failure;
    }
}

// The cases named by hand; the integral ones before the last group are where
// the usual arithmetic conversions would give the opposite answer.
TEST(OperatorTableTest, NamedCases)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE((Equal<float, std::int32_t>()(16777216.0f, 16777217)));
    EXPECT_TRUE((Less<std::int16_t, std::uint32_t>()(-1, 0u)));
    EXPECT_TRUE((Less<std::int32_t, std::uint32_t>()(-1, 0u)));
    EXPECT_TRUE((Less<std::int64_t, std::uint64_t>()(-1, 0u)));
    EXPECT_FALSE((Less<std::uint64_t, std::int64_t>()(0u, -1)));
    EXPECT_FALSE((Equal<std::int32_t, std::uint64_t>()(-1, ~std::uint64_t{0})));
    EXPECT_FALSE((Greater<std::int8_t, std::uint64_t>()(-128, 100u)));
    EXPECT_TRUE((Greater<char, std::int8_t>()(static_cast<char>(200), 100)));
    EXPECT_TRUE((Less<std::int8_t, char>()(-1, '\0')));
    EXPECT_FALSE((Equal<double, double>()(nan, nan)));
    EXPECT_TRUE((NotEqual<double, double>()(nan, nan)));
    EXPECT_TRUE((LogicalAnd<double, bool>()(nan, true)));
    EXPECT_TRUE((LogicalNot<float, float>()(-0.0f, 1.0f)));
    EXPECT_FALSE((LogicalOr<float, double>()(-0.0f, 0.0)));
}

} // namespace
