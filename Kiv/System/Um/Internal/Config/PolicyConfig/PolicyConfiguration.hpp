#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um/Internal/Config/ConfigUser.hpp"
#include "Kiv/System/Um/Internal/Config/PolicyConfig/RolerulesetList.hpp"
#include "Kiv/System/Um/Internal/Config/PolicyConfig/SessionPolicy.hpp"

#include <memory>
#include <vector>

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

// How users are governed: the rule sets, the global password blocklist and
// the session policy. The first "PolicyConfiguration" element read must be
// complete; a later incomplete one is rolled back. No lock: its owner
// serialises access.
class PolicyConfiguration : public System::Commons::Xml::IXmlSerializable,
                            private System::Commons::Diagnostics::Logging::Loggable<PolicyConfiguration>
{
public:
    PolicyConfiguration() = default;
    PolicyConfiguration(const PolicyConfiguration&) = default;
    PolicyConfiguration& operator=(const PolicyConfiguration&) = default;
    ~PolicyConfiguration() override = default;

    std::shared_ptr<Roleruleset> GetDefaultRuleset() const;
    std::shared_ptr<Roleruleset> GetAdminRuleset() const;
    std::shared_ptr<Roleruleset> GetRoleruleset(const ConfigUser& user) const;
    bool ReplaceRuleset(const Roleruleset& ruleset) { return rulesets.ReplaceRuleset(ruleset); }
    std::shared_ptr<SessionPolicy> GetSessionPolicy() const { return std::make_shared<SessionPolicy>(sessionPolicy); }
    bool ReplaceSessionPolicy(const SessionPolicy& policy);
    std::vector<String> GetBlocklist() const { return blocklist; }
    bool ReplaceBlocklist(const std::vector<String>& newBlocklist);
    void SetBlocklistForRulesets() { rulesets.SetBlocklistForAllRulesets(blocklist); }
    const RolerulesetList& GetRulesets() const noexcept { return rulesets; }
    bool IsLoaded() const noexcept { return loaded; }
    bool TrySaveToFile(const String& path);

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    void ReadRolerulesets(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadBlocklist(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadSessionPolicy(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void WriteBlocklist(System::Commons::Xml::XmlWriter& writer);

    RolerulesetList rulesets;
    std::vector<String> blocklist;
    SessionPolicy sessionPolicy;
    bool loaded = false;
};

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
