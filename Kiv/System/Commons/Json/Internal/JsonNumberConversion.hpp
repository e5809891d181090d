#pragma once

#include "Kiv/System/Commons/Json/JsonValueTypes.hpp"

#include <boost/numeric/conversion/cast.hpp>
#include <rapidjson/document.h>

#include <type_traits>
#include <vector>

namespace Kiv::System::Commons::Json::Internal
{

// Range-checked conversion of a parsed JSON number to a C++ number, shared by
// the reader and the values. The held representations are tried in a fixed
// order (unsigned 32-bit, signed 32-bit, unsigned 64-bit, signed 64-bit,
// double); the first that applies is converted with Boost's numeric cast:
// integers must lie in the target's range, doubles into integer types must lie
// strictly between (minimum - 1) and (maximum + 1) computed as doubles and are
// truncated toward zero, doubles into float must be finite floats, and
// everything converts into double.
class JsonNumberConversion
{
public:
    JsonNumberConversion() = delete;

    // False, with result unchanged, for a value that is not a number or does
    // not fit the target.
    template <JsonNumberType T>
    static bool TryConvert(const rapidjson::Value& value, T& result)
    {
        if (!value.IsNumber())
        {
            return false;
        }
        if (value.IsUint())
        {
            return TryCast(value.GetUint(), result);
        }
        if (value.IsInt())
        {
            return TryCast(value.GetInt(), result);
        }
        if (value.IsUint64())
        {
            return TryCast(value.GetUint64(), result);
        }
        if (value.IsInt64())
        {
            return TryCast(value.GetInt64(), result);
        }
        return TryCast(value.GetDouble(), result);
    }

    // Whether an item of an array can be read as T: a boolean for bool, a
    // string for String, a number for the numeric types. Every item of an
    // array is checked, not only the first that decided the array's kind.
    template <JsonSimpleType T>
    static bool IsReadableAs(const rapidjson::Value& item)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            return item.IsBool();
        }
        else if constexpr (std::is_same_v<T, Kiv::String>)
        {
            return item.IsString();
        }
        else
        {
            return item.IsNumber();
        }
    }

    // What TryConvertArray found.
    enum class ArrayConversion
    {
        // Every item read; values holds them.
        Converted,
        // An item is not of T's kind; values is unchanged.
        WrongKind,
        // A number does not fit T; values holds the items before it.
        OutOfRange,
    };

    // The items of a JSON array as T, for the reader and the values alike:
    // every item's kind is checked before values is touched, so an array of
    // mixed kinds leaves it as it was.
    template <JsonSimpleType T>
    static ArrayConversion TryConvertArray(const rapidjson::Value& array, std::vector<T>& values)
    {
        for (const rapidjson::Value& item : array.GetArray())
        {
            if (!IsReadableAs<T>(item))
            {
                return ArrayConversion::WrongKind;
            }
        }
        values.clear();
        for (const rapidjson::Value& item : array.GetArray())
        {
            if constexpr (std::is_same_v<T, bool>)
            {
                values.push_back(item.GetBool());
            }
            else if constexpr (std::is_same_v<T, Kiv::String>)
            {
                values.emplace_back(item.GetString());
            }
            else
            {
                T number{};
                if (!TryConvert(item, number))
                {
                    return ArrayConversion::OutOfRange;
                }
                values.push_back(number);
            }
        }
        return ArrayConversion::Converted;
    }

private:
    template <class T, class S>
    static bool TryCast(S source, T& result)
    {
        try
        {
            result = boost::numeric_cast<T>(source);
            return true;
        }
        catch (const boost::numeric::bad_numeric_cast&)
        {
            return false;
        }
    }
};

} // namespace Kiv::System::Commons::Json::Internal
