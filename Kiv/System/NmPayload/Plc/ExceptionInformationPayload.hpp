#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/ExceptionInformationPayloadBase.hpp"
#include "Kiv/System/NmPayload/Plc/ExceptionTypeId.hpp"

#include <span>
#include <tuple>

namespace Kiv::System::NmPayload::Plc
{

// An exception occurred in a task of the PLC program ("Kiv.Plc.Esm.Exception").
// Fields: 1 the type's name (declared Uint32), 2 the sub type id, 3 the sub
// type, 4 the task, 5 the program, then the first line of the information
// and the whole extended information as long texts.
class ExceptionInformationPayload : public ExceptionInformationPayloadBase<ExceptionInformationPayload>
{
public:
    ExceptionInformationPayload(ExceptionTypeId type, unsigned int subTypeId, const String& subType,
        const String& taskName, const String& programName, const String& information,
        const String& extendedInformation)
        : ExceptionInformationPayloadBase(HeadFormat, HeadTypes(),
              {ToField(type), ToField(static_cast<std::uint32_t>(subTypeId)), ToField(subType), ToField(taskName),
                  ToField(programName)},
              GetFirstLine(information), extendedInformation)
    {
    }
    explicit ExceptionInformationPayload(const std::tuple<ExceptionTypeId, unsigned int, const char*, const char*,
        const char*, const char*, const char*>& arguments)
        : ExceptionInformationPayload(std::make_from_tuple<ExceptionInformationPayload>(arguments))
    {
    }
    explicit ExceptionInformationPayload(const Nm::Notification& notification)
        : ExceptionInformationPayloadBase(HeadFormat, HeadTypes(), notification)
    {
    }

    ExceptionTypeId GetExceptionType() const { return GetHead<ExceptionTypeId>(1); }
    unsigned int GetSubTypeId() const { return GetHead<std::uint32_t>(2); }
    String GetSubType() const { return GetHead<String>(3); }
    String GetTaskName() const { return GetHead<String>(4); }
    String GetProgramName() const { return GetHead<String>(5); }
    String GetInformation() const { return GetInformationText(); }
    String GetExtendedInformation() const { return GetExtendedInformationText(); }

private:
    static constexpr const char* HeadFormat =
        "Exception Information typeId={0} subTypeId={1} subType={2} taskName={3} programName={4}";
    static constexpr RscType HeadTypeList[] = {
        RscType::Uint32, RscType::Uint32, RscType::String, RscType::String, RscType::String};
    static std::span<const RscType> HeadTypes() { return HeadTypeList; }
};

} // namespace Kiv::System::NmPayload::Plc
