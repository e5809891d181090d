#pragma once

#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um/Internal/Config/PolicyConfig/Roleruleset.hpp"

#include <list>
#include <memory>
#include <vector>

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

// The rule sets of the policy configuration, in document order; starts with
// the built-in admin and default rule sets.
class RolerulesetList : public System::Commons::Xml::IXmlSerializable,
                        public System::Commons::Configuration::ConfigReader<RolerulesetList>,
                        private System::Commons::Diagnostics::Logging::Loggable<RolerulesetList>
{
public:
    RolerulesetList();
    RolerulesetList(const RolerulesetList&) = default;
    RolerulesetList& operator=(const RolerulesetList&) = default;
    ~RolerulesetList() override = default;

    std::size_t Size() const noexcept { return rulesets.size(); }
    bool ContainsDefaultRulesets() const;
    std::shared_ptr<Roleruleset> GetRolerulesetByName(const String& name) const;
    void Insert(const Roleruleset& ruleset) { rulesets.push_back(ruleset); }
    // Only "admin" and "default": others are dropped with a Debug log and a
    // notification (false).
    bool AppendRoleruleset(const Roleruleset& ruleset);
    bool ReplaceRuleset(const Roleruleset& ruleset);
    void SetBlocklistForAllRulesets(const std::vector<String>& blocklist);
    void Clear() noexcept { rulesets.clear(); }
    const std::list<Roleruleset>& GetRulesets() const noexcept { return rulesets; }

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;
    void ReadRoleruleset(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);

private:
    void RemoveAll(const String& name);

    std::list<Roleruleset> rulesets;
};

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
