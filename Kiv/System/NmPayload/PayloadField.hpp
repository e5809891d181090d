#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/BasicVersion.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/Enum.hpp"
#include "Kiv/EnumDictionary.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Nm/GenericPayload.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"
#include "Kiv/System/Rsc/Services/RscTypeTraits.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstdint>
#include <type_traits>

// How the value types of the payload classes become fields and back:
//   bool, integers, reals  the RscType of exactly that type
//   DateTime               DateTime (its 64-bit word)
//   String                 String, at most 511 bytes
//   BasicVersion           String, its text form
//   an enum with a name    String, the value's name; a value without a name
//   table                  cannot be stored
//   RscVariant<512>        kept whole, with its own type
namespace Kiv::System::NmPayload
{

using Field = Kiv::System::Nm::GenericPayload::Field;
using Kiv::System::Rsc::Services::RscType;

template <class T>
struct FieldTraits
{
    static_assert(Kiv::System::Rsc::Services::RscElementary<T>, "no field encoding for this value type");
    static constexpr RscType DeclaredType = Kiv::System::Rsc::Services::GetRscElementaryType<T>();
};
template <>
struct FieldTraits<String>
{
    static constexpr RscType DeclaredType = RscType::String;
};
template <>
struct FieldTraits<BasicVersion>
{
    static constexpr RscType DeclaredType = RscType::String;
};
template <>
struct FieldTraits<DateTime>
{
    static constexpr RscType DeclaredType = RscType::DateTime;
};
template <>
struct FieldTraits<Field>
{
    static constexpr RscType DeclaredType = RscType::Struct;
};
template <Kiv::HasEnumDictionary E>
struct FieldTraits<E>
{
    static constexpr RscType DeclaredType = RscType::String;
};

// The field of a value. ArgumentException "Cannot copy string: ..." for a
// text of 512 bytes or more; Kiv::Exception "Invalid value for Enum ..." for an
// enum value without a name.
template <class T>
Field ToField(const T& value)
{
    if constexpr (std::is_same_v<T, BasicVersion>)
    {
        return Field(value.ToString());
    }
    else if constexpr (Kiv::HasEnumDictionary<T>)
    {
        return Field(Kiv::Enum<T>(value).ToString());
    }
    else
    {
        return Field(value);
    }
}

// The value of a field; an empty field gives the type's default (an enum and
// a version fail on it as on any text that names none). A field of another
// type raises InvalidCastException, the IEC time types included.
template <class T>
T ReadField(const Kiv::System::Nm::GenericPayload& payload, std::uint32_t fieldIndex)
{
    const Field& field = payload.GetFieldValue(fieldIndex);
    if constexpr (std::is_same_v<T, Field>)
    {
        return field;
    }
    else if constexpr (std::is_same_v<T, String>)
    {
        return field.IsEmpty() ? String() : String(field.GetChars());
    }
    else if constexpr (std::is_same_v<T, BasicVersion>)
    {
        return BasicVersion::Parse(ReadField<String>(payload, fieldIndex));
    }
    else if constexpr (Kiv::HasEnumDictionary<T>)
    {
        return Kiv::Enum<T>::Parse(ReadField<String>(payload, fieldIndex)).GetValue();
    }
    else
    {
        if (field.IsEmpty())
        {
            return T{};
        }
        constexpr RscType expected = FieldTraits<T>::DeclaredType;
        if (field.GetType() != expected)
        {
            throw Kiv::System::Commons::InvalidCastException(
                "Cannot copy value to argument: RscVariant contains data type {0} but arg is of type {1}",
                field.GetType(), expected);
        }
        return field.template GetValue<T>();
    }
}

} // namespace Kiv::System::NmPayload
