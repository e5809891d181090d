#include "Kiv/System/Um/Services/ChannelInformation.hpp"
#include "Kiv/System/Um/Services/Internal/Certificate.hpp"
#include "Kiv/System/Um/Services/Internal/PolicyParameters.hpp"
#include "Kiv/System/Um/Services/Internal/UserPasswordInfo.hpp"

#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

namespace Kiv::System::Um::Services
{

void ChannelInformation::Serialize(Rsc::Services::RscWriter& writer) const
{
    writer.Write(GatewayID);
    writer.Write(ProtocolObjectName);
    writer.Write(SecurityMode);
}

void ChannelInformation::Deserialize(Rsc::Services::RscReader& reader)
{
    reader.Read(GatewayID);
    reader.Read(ProtocolObjectName);
    reader.Read(SecurityMode);
}

} // namespace Kiv::System::Um::Services

namespace Kiv::System::Um::Services::Internal
{

void Certificate::Serialize(Rsc::Services::RscWriter& writer) const
{
    writer.Write(CertificateData);
}

void Certificate::Deserialize(Rsc::Services::RscReader& reader)
{
    reader.Read(CertificateData);
}

void UserPasswordInfo::Serialize(Rsc::Services::RscWriter& writer) const
{
    writer.Write(PasswordState);
    writer.Write(TimeToExpire);
    writer.Write(UserName);
    writer.Write(IsUsingDefaultPassword);
}

void UserPasswordInfo::Deserialize(Rsc::Services::RscReader& reader)
{
    reader.Read(PasswordState);
    reader.Read(TimeToExpire);
    reader.Read(UserName);
    reader.Read(IsUsingDefaultPassword);
}

void PasswordPolicyParameter::Serialize(Rsc::Services::RscWriter& writer) const
{
    writer.Write(AllowedASCIISymbols);
    writer.Write(ReusedGenerations);
    writer.Write(AllowedPasswordChanges);
    writer.Write(PasswordIntervalType);
    writer.Write(PasswordIntervalCount);
    writer.Write(UsernameBlocked);
    writer.Write(ReusedPasswordsBlocked);
    writer.Write(CheckBlockList);
    writer.Write(PasswordChangeableInInterval);
    writer.Write(MinCharCount);
    writer.Write(MinASCIICount);
    writer.Write(MinMixedCharCount);
    writer.Write(MinNumberCount);
    writer.Write(MinSymbolCount);
    writer.Write(MinUnicodeCount);
}

void PasswordPolicyParameter::Deserialize(Rsc::Services::RscReader& reader)
{
    reader.Read(AllowedASCIISymbols);
    reader.Read(ReusedGenerations);
    reader.Read(AllowedPasswordChanges);
    reader.Read(PasswordIntervalType);
    reader.Read(PasswordIntervalCount);
    reader.Read(UsernameBlocked);
    reader.Read(ReusedPasswordsBlocked);
    reader.Read(CheckBlockList);
    reader.Read(PasswordChangeableInInterval);
    reader.Read(MinCharCount);
    reader.Read(MinASCIICount);
    reader.Read(MinMixedCharCount);
    reader.Read(MinNumberCount);
    reader.Read(MinSymbolCount);
    reader.Read(MinUnicodeCount);
}

void ExpirationPolicyParameter::Serialize(Rsc::Services::RscWriter& writer) const
{
    writer.Write(PolicyActive);
    writer.Write(LockUserActive);
    writer.Write(DaysToExpiration);
    writer.Write(DaysToWarning);
}

void ExpirationPolicyParameter::Deserialize(Rsc::Services::RscReader& reader)
{
    reader.Read(PolicyActive);
    reader.Read(LockUserActive);
    reader.Read(DaysToExpiration);
    reader.Read(DaysToWarning);
}

void SessionPolicyParameter::Serialize(Rsc::Services::RscWriter& writer) const
{
    writer.Write(TimeoutInitalSeconds);
    writer.Write(TimeoutIncrementSeconds);
    writer.Write(TimeoutMaximumSeconds);
    writer.Write(MaxConcurrentSessions);
    writer.Write(MaxSessionTimeMinutes);
    writer.Write(IssueTimeoutToAdminUsers);
}

void SessionPolicyParameter::Deserialize(Rsc::Services::RscReader& reader)
{
    reader.Read(TimeoutInitalSeconds);
    reader.Read(TimeoutIncrementSeconds);
    reader.Read(TimeoutMaximumSeconds);
    reader.Read(MaxConcurrentSessions);
    reader.Read(MaxSessionTimeMinutes);
    reader.Read(IssueTimeoutToAdminUsers);
}

void Roleruleset::Serialize(Rsc::Services::RscWriter& writer) const
{
    writer.Write(RulesetName);
    writer.Write(PasswordPolicy);
    writer.Write(ExpirationPolicy);
}

void Roleruleset::Deserialize(Rsc::Services::RscReader& reader)
{
    reader.Read(RulesetName);
    reader.Read(PasswordPolicy);
    reader.Read(ExpirationPolicy);
}

} // namespace Kiv::System::Um::Services::Internal
