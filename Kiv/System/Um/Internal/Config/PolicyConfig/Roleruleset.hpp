#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um/Internal/Config/PolicyConfig/ExpirationPolicy.hpp"
#include "Kiv/System/Um/Internal/Config/PolicyConfig/PasswordPolicy.hpp"
#include "Kiv/System/Um/Services/Internal/PolicyParameters.hpp"

#include <memory>

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

// A password policy and an expiration policy under a name ("default" or
// "admin"). Copies share the two policy objects; setting a policy replaces
// the object, so an earlier holder keeps a consistent old one.
class Roleruleset : public System::Commons::Xml::IXmlSerializable,
                    public System::Commons::Configuration::ConfigReader<Roleruleset>,
                    private System::Commons::Diagnostics::Logging::Loggable<Roleruleset>
{
public:
    static const char* const defaultRulesetName; // "default"
    static const char* const adminRulesetName;   // "admin"

    Roleruleset();
    // InvalidFormatException "Invalid name for Roleruleset" for another name;
    // the policies' own checks raise for values they refuse.
    explicit Roleruleset(const Services::Internal::Roleruleset& parameter);
    Roleruleset(const Roleruleset&) = default;
    Roleruleset& operator=(const Roleruleset&) = default;
    ~Roleruleset() override = default;

    static String GetDefaultRulesetName() { return defaultRulesetName; }
    static String GetAdminRulesetName() { return adminRulesetName; }
    static Roleruleset CreateDefaultRuleset() { return Roleruleset(); }
    static Roleruleset CreateAdminRuleset();

    const String& GetRulesetName() const noexcept { return name; }
    void SetRulesetName(const String& newName) { name = newName; }
    std::shared_ptr<PasswordPolicy> GetPasswordPolicy() const { return passwordPolicy; }
    std::shared_ptr<ExpirationPolicy> GetExpirationPolicy() const { return expirationPolicy; }
    void SetPasswordPolicy(const PasswordPolicy& policy) { passwordPolicy = std::make_shared<PasswordPolicy>(policy); }
    void SetExpirationPolicy(const ExpirationPolicy& policy)
    {
        expirationPolicy = std::make_shared<ExpirationPolicy>(policy);
    }
    Services::Internal::Roleruleset GetRscParameter() const;

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    void ReadExpirationPolicy(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadPasswordPolicy(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadMetadata(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);

    String name;
    std::shared_ptr<PasswordPolicy> passwordPolicy;
    std::shared_ptr<ExpirationPolicy> expirationPolicy;
};

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
