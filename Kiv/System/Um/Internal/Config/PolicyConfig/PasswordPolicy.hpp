#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um/Internal/Config/ConfigUser.hpp"
#include "Kiv/System/Um/Internal/Config/PolicyConfig/PasswordPolicyParameter.hpp"
#include "Kiv/System/Um/Internal/PasswordValidator/IPasswordValidator.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

// Which new passwords the users of one rule set may choose. Shared by every
// user of its rule set: a compliance check keeps its per-user validators on
// its own stack, so checks may run concurrently; ReadXml and SetBlockList
// must not run while another thread checks.
class PasswordPolicy : public System::Commons::Xml::IXmlSerializable,
                       private System::Commons::Diagnostics::Logging::Loggable<PasswordPolicy>
{
public:
    using Validators = std::vector<std::shared_ptr<PasswordValidator::IPasswordValidator>>;

    PasswordPolicy();
    explicit PasswordPolicy(const PasswordPolicyParameter& parameter);
    PasswordPolicy(const PasswordPolicy&) = default;
    PasswordPolicy& operator=(const PasswordPolicy&) = default;
    ~PasswordPolicy() override = default;

    static PasswordPolicy CreateAdminPolicy();

    PasswordPolicyParameter GetParameterObject() const { return parameter; }
    void SetBlockList(const std::vector<String>& blocklist);
    const std::vector<String>& GetBlockList() const noexcept { return blocklist; }
    // The larger of 3 and the active reuse generations and allowed changes.
    std::uint32_t GetPasswordHistoryLength() const;
    // Whether one more change fits into the change interval, at `now`.
    bool PasswordInIntervalChangeable(const std::vector<Userpassword>& passwords, const DateTime& now) const;
    bool PasswordInIntervalChangeable(const std::vector<Userpassword>& passwords) const
    {
        return PasswordInIntervalChangeable(passwords, DateTime::GetUtcNow());
    }
    UserManagerResponse CheckPasswordCriterias(const String& password) const;
    // 0 when the password complies; else the code of the first failing rule.
    UserManagerResponse VerifyCompliance(const ConfigUser& user, const String& password, const DateTime& now) const;
    UserManagerResponse VerifyCompliance(const ConfigUser& user, const String& password) const
    {
        return VerifyCompliance(user, password, DateTime::GetUtcNow());
    }

    static Validators BuildBasicPasswordCriterias(const PasswordPolicyParameter& parameter);

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    UserManagerResponse Check(const Validators& validators, const String& password) const;

    PasswordPolicyParameter parameter;
    Validators validators;
    std::vector<String> blocklist;
};

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
