#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/LongStringPayloadField.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/SpecializedPayload.hpp"
#include "Kiv/System/NmPayload/LongTextFields.hpp"
#include "Kiv/System/NmPayload/PayloadField.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace Kiv::System::NmPayload
{

// The shape of the exception reports (PLC tasks, data-logger sessions): a
// few head fields 1..k, then two long texts, the information and the extended
// information, each a count field and its pieces. The format string names
// the head fields ({0}..{k-1} in the head format) and every piece; texts too
// long for it are cut, marked, the longer one first.
template <class Self>
class ExceptionInformationPayloadBase : public Nm::SpecializedPayload<Self>
{
    using Base = Nm::SpecializedPayload<Self>;

public:
    String BuildFormatString() const
    {
        return String::Format("{0} information={1} extendedInformation={2}", headFormat,
            information.GetFormatString(), extendedInformation.GetFormatString());
    }

protected:
    // Sending: the head fields are declared with headTypes and set to
    // headValues (which may hold another type than declared).
    ExceptionInformationPayloadBase(const char* headFormat, std::span<const RscType> headTypes,
        const std::vector<Field>& headValues, const String& informationText, const String& extendedText)
        : Base(String())
        , headFormat(headFormat)
        , information(this->GetPayload(), DeclareHead(headTypes))
        , extendedInformation(this->GetPayload(), 0)
    {
        const std::size_t used = BuildFixedLength();
        const auto [first, second] =
            LongTextFields::CutPairToPlaceholders(informationText, extendedText, information.GetFieldIndexBegin() + 1, used);
        information.CreatePayloadFieldsForString(first);
        information.SetLongStringFieldValues(first);
        extendedInformation = Nm::LongStringPayloadField(this->GetPayload(), this->GetPayload().AddField(RscType::Uint32));
        extendedInformation.CreatePayloadFieldsForString(second);
        extendedInformation.SetLongStringFieldValues(second);
        for (std::uint32_t i = 0; i < headValues.size(); ++i)
        {
            this->GetPayload().SetFieldValue(i + 1, headValues[i]);
        }
        this->SetFormatString(BuildFormatString());
    }

    // Reading: the pieces that the received counts name.
    ExceptionInformationPayloadBase(
        const char* headFormat, std::span<const RscType> headTypes, const Nm::Notification& notification)
        : Base(notification)
        , headFormat(headFormat)
        , information(this->GetPayload(), DeclareHead(headTypes))
        , extendedInformation(this->GetPayload(), 0)
    {
        LongTextFields::AddReceivedPieces(this->GetPayload(), information);
        extendedInformation = Nm::LongStringPayloadField(this->GetPayload(), this->GetPayload().AddField(RscType::Uint32));
        LongTextFields::AddReceivedPieces(this->GetPayload(), extendedInformation);
    }

    ExceptionInformationPayloadBase(const ExceptionInformationPayloadBase& other)
        : Base(other)
        , headFormat(other.headFormat)
        , information(this->GetPayload(), other.information.GetFieldIndexBegin())
        , extendedInformation(this->GetPayload(), other.extendedInformation.GetFieldIndexBegin())
    {
    }
    ExceptionInformationPayloadBase& operator=(const ExceptionInformationPayloadBase& other)
    {
        if (this != &other)
        {
            Base::operator=(other);
            headFormat = other.headFormat;
            information = Nm::LongStringPayloadField(this->GetPayload(), other.information.GetFieldIndexBegin());
            extendedInformation =
                Nm::LongStringPayloadField(this->GetPayload(), other.extendedInformation.GetFieldIndexBegin());
        }
        return *this;
    }
    ~ExceptionInformationPayloadBase() override = default;

    template <class T>
    T GetHead(std::uint32_t fieldIndex) const
    {
        return ReadField<T>(this->GetPayload(), fieldIndex);
    }

    String GetInformationText() const { return information.GetString(); }
    String GetExtendedInformationText() const { return extendedInformation.GetString(); }

private:
    // Returns the index of the information's count field, declared after the head.
    std::uint32_t DeclareHead(std::span<const RscType> headTypes)
    {
        for (const RscType type : headTypes)
        {
            this->GetPayload().AddField(type);
        }
        return this->GetPayload().AddField(RscType::Uint32);
    }

    std::size_t BuildFixedLength() const
    {
        return String::Format("{0} information= extendedInformation=", headFormat).size();
    }

    const char* headFormat;
    Nm::LongStringPayloadField information;
    Nm::LongStringPayloadField extendedInformation;
};

} // namespace Kiv::System::NmPayload
