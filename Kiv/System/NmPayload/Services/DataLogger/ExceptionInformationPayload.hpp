#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/EnumDictionary.hpp"
#include "Kiv/System/NmPayload/ExceptionInformationPayloadBase.hpp"

#include <cstdint>
#include <istream>
#include <ostream>
#include <span>

namespace Kiv::System::NmPayload::Services::DataLogger
{

enum class ExceptionKind : std::int32_t
{
    None = 0,
    KivException = 1,
    StdException = 2,
    UnknownException = 3,
};

const Kiv::EnumDictionary<ExceptionKind>& GetEnumDictionary(ExceptionKind);
KIV_ENUM_STREAM_OPERATORS(ExceptionKind)

// The text up to its first line feed, or all of it.
String GetFirstLine(const String& text);

// A data-logger session was removed after an exception
// ("Kiv.Services.DataLogger.Session.RemovedOnException"). Fields: 1 the
// kind's name (declared Int32), 2 the sub type id, 3 the sub type, 4 the
// session, then the first line of the information and the whole extended
// information as long texts.
class ExceptionInformationPayload : public ExceptionInformationPayloadBase<ExceptionInformationPayload>
{
public:
    ExceptionInformationPayload(ExceptionKind kind, unsigned int subTypeId, const String& subType,
        const String& sessionName, const String& information, const String& extendedInformation)
        : ExceptionInformationPayloadBase(HeadFormat, HeadTypeList,
              {ToField(kind), ToField(static_cast<std::uint32_t>(subTypeId)), ToField(subType), ToField(sessionName)},
              GetFirstLine(information), extendedInformation)
    {
    }
    // Reading, for receivers that want more than the text form.
    explicit ExceptionInformationPayload(const Nm::Notification& notification)
        : ExceptionInformationPayloadBase(HeadFormat, HeadTypeList, notification)
    {
    }

    ExceptionKind GetExceptionKind() const { return GetHead<ExceptionKind>(1); }
    unsigned int GetSubTypeId() const { return GetHead<std::uint32_t>(2); }
    String GetSubType() const { return GetHead<String>(3); }
    String GetSessionName() const { return GetHead<String>(4); }
    String GetInformation() const { return GetInformationText(); }
    String GetExtendedInformation() const { return GetExtendedInformationText(); }

private:
    static constexpr const char* HeadFormat =
        "Exception Information typeId={0} subTypeId={1} subType={2} sessionName={3}";
    static constexpr RscType HeadTypeList[] = {RscType::Int32, RscType::Uint32, RscType::String, RscType::String};
};

} // namespace Kiv::System::NmPayload::Services::DataLogger
