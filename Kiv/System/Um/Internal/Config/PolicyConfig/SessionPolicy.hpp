#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um/Services/Internal/PolicyParameters.hpp"

#include <chrono>
#include <cstdint>

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

// The system-wide session and login-penalty limits and their "SessionPolicy"
// element.
class SessionPolicyParameter : public System::Commons::Xml::IXmlSerializable
{
public:
    using Rsc = Services::Internal::SessionPolicyParameter;

    SessionPolicyParameter() = default;
    explicit SessionPolicyParameter(const Rsc& parameter) : value(parameter) {}
    SessionPolicyParameter(const SessionPolicyParameter&) = default;
    SessionPolicyParameter& operator=(const SessionPolicyParameter&) = default;
    ~SessionPolicyParameter() override = default;

    // Penalties apply to administrators too unless the file says otherwise:
    // an exempt administrator account could be guessed at full speed.
    static SessionPolicyParameter CreateDefaultSessionParameter();

    Rsc GetRscParameter() const { return value; }
    std::uint32_t GetTimeoutInitalSeconds() const noexcept { return value.TimeoutInitalSeconds; }
    std::uint32_t GetTimeoutIncrementSeconds() const noexcept { return value.TimeoutIncrementSeconds; }
    std::uint32_t GetTimeoutMaximumSeconds() const noexcept { return value.TimeoutMaximumSeconds; }
    std::uint32_t GetMaxConcurrentSessions() const noexcept { return value.MaxConcurrentSessions; }
    std::uint32_t GetMaxSessionTimeMinutes() const noexcept { return value.MaxSessionTimeMinutes; }
    bool GetIssueTimeoutToAdminUsers() const noexcept { return value.IssueTimeoutToAdminUsers; }

    // All six attributes are required; a missing one leaves the object as it was.
    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    Rsc value;
};

// The session policy in the units its users need; durations are 64 bits wide,
// so no configured value wraps.
class SessionPolicy : public System::Commons::Xml::IXmlSerializable,
                      private System::Commons::Diagnostics::Logging::Loggable<SessionPolicy>
{
public:
    static constexpr std::int64_t SecondsFactor = 1000;

    SessionPolicy() : SessionPolicy(SessionPolicyParameter::CreateDefaultSessionParameter()) {}
    explicit SessionPolicy(const SessionPolicyParameter& parameter) : parameter(parameter) {}
    SessionPolicy(const SessionPolicy&) = default;
    SessionPolicy& operator=(const SessionPolicy&) = default;
    ~SessionPolicy() override = default;

    static SessionPolicy CreateDefaultSessionPolicy() { return SessionPolicy(); }

    SessionPolicyParameter GetParameterObject() const { return parameter; }
    std::chrono::milliseconds GetTimeoutInital() const
    {
        return std::chrono::milliseconds(parameter.GetTimeoutInitalSeconds() * SecondsFactor);
    }
    std::chrono::milliseconds GetTimeoutIncrement() const
    {
        return std::chrono::milliseconds(parameter.GetTimeoutIncrementSeconds() * SecondsFactor);
    }
    std::chrono::milliseconds GetTimeoutMaximum() const
    {
        return std::chrono::milliseconds(parameter.GetTimeoutMaximumSeconds() * SecondsFactor);
    }
    std::chrono::minutes GetMaxSessionTime() const { return std::chrono::minutes(parameter.GetMaxSessionTimeMinutes()); }
    std::chrono::milliseconds GetMaxSessionTimeMilliseconds() const
    {
        return std::chrono::milliseconds(std::int64_t{parameter.GetMaxSessionTimeMinutes()} * 60000);
    }
    std::uint32_t GetMaxConcurrentSessions() const noexcept { return parameter.GetMaxConcurrentSessions(); }
    bool IsTimeoutEnabled() const { return GetTimeoutMaximum().count() > 0; }
    bool IsSessionLifetimeLimited() const { return GetMaxSessionTime().count() > 0; }
    bool AreConcurrentSessionsLimited() const noexcept { return GetMaxConcurrentSessions() != 0; }
    bool IssueTimeoutToAdminUsers() const noexcept { return parameter.GetIssueTimeoutToAdminUsers(); }

    // Reads into a default parameter set and takes it over only when complete.
    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    SessionPolicyParameter parameter;
};

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
