#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/SpecializedPayload.hpp"
#include "Kiv/System/NmPayload/PayloadField.hpp"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

namespace Kiv::System::NmPayload
{

// The common shape of a payload class Self whose fields are fixed: field 0
// the format string, then one field per value type, in order, each encoded as
// PayloadField.hpp says. A payload class derives it, forwards its
// constructors and names its getters:
//
//     class SdCardStateChangedPayload
//         : public FieldsPayload<SdCardStateChangedPayload, std::uint32_t, bool>
//     {
//     public:
//         SdCardStateChangedPayload(std::uint32_t sdCardId, bool state)
//             : FieldsPayload("sd card state changed: sdCardId {}, state {}", sdCardId, state) {}
//         explicit SdCardStateChangedPayload(const Nm::Notification& n) : FieldsPayload(n) {}
//         std::uint32_t GetSdCardId() const { return Get<0>(); }
//         bool GetState() const { return Get<1>(); }
//     };
//
// Field i + 1 holds value i, so the field indexes need no storage. Not
// shared between threads (as every payload).
template <class Self, class... Values>
class FieldsPayload : public Kiv::System::Nm::SpecializedPayload<Self>
{
    using Base = Kiv::System::Nm::SpecializedPayload<Self>;

public:
    // The fields of the class, the format string not counted.
    static constexpr std::uint32_t ValueCount = sizeof...(Values);

    template <std::size_t I>
    using ValueType = std::tuple_element_t<I, std::tuple<Values...>>;

    template <std::size_t I>
    static constexpr std::uint32_t FieldIndex = static_cast<std::uint32_t>(I) + 1;

protected:
    // Sending side: the fields are declared, then set in order; a value that
    // cannot be stored raises and nothing is built.
    FieldsPayload(const String& formatString, const Values&... values) : Base(formatString)
    {
        DeclareFields();
        SetFields(std::index_sequence_for<Values...>{}, values...);
    }

    // Reading side, over the notification's fields (which must outlive it).
    explicit FieldsPayload(const Kiv::System::Nm::Notification& notification) : Base(notification)
    {
        DeclareFields();
    }

    template <std::size_t I>
    ValueType<I> Get() const
    {
        return ReadField<ValueType<I>>(this->GetPayload(), FieldIndex<I>);
    }

private:
    void DeclareFields()
    {
        (this->GetPayload().AddField(FieldTraits<Values>::DeclaredType), ...);
    }

    template <std::size_t... I>
    void SetFields(std::index_sequence<I...>, const Values&... values)
    {
        (this->GetPayload().SetFieldValue(FieldIndex<I>, ToField(values)), ...);
    }
};

} // namespace Kiv::System::NmPayload

// The constructor from a std::tuple of the sending constructor's arguments
// (strings as zero-terminated texts) that non-blocking registrations use; a
// null text is refused by the string's construction (std::logic_error).
#define KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(Class, ...)                                                                 \
    explicit Class(const std::tuple<__VA_ARGS__>& arguments) : Class(std::make_from_tuple<Class>(arguments)) {}
