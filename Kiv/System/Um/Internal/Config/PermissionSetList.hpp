#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um/Internal/Config/PermissionSet.hpp"
#include "Kiv/System/Um/Internal/Config/Role.hpp"

#include <map>
#include <memory>
#include <vector>

namespace Kiv::System::Um::Internal::Config
{

// All permission sets of the configuration, pairwise differently named. Filled
// from the documents, flattened once, then only read (no lock of its own).
class PermissionSetList : public System::Commons::Xml::IXmlSerializable,
                          private System::Commons::Diagnostics::Logging::Loggable<PermissionSetList>
{
public:
    PermissionSetList() = default;
    PermissionSetList(const PermissionSetList&) = default;
    PermissionSetList& operator=(const PermissionSetList&) = default;
    ~PermissionSetList() override = default;

    std::size_t Size() const noexcept { return sets.size(); }
    void Clear() noexcept { sets.clear(); }
    const std::vector<PermissionSet>& GetPermissionSets() const noexcept { return sets; }
    // Merges into the set of the same name, or appends a copy.
    void AddPermissionSet(const PermissionSet& set);
    // An independent copy of the first set of that name; empty when none.
    std::shared_ptr<PermissionSet> GetPermissionSetByRoleName(String name) const;
    // Resolves the included sets of every set, breadth first; each set is
    // merged at most once, so cycles end.
    void Flatten();
    void ResolvePermissionSetIncludes(PermissionSet& set, const std::map<String, const PermissionSet*>& byName);
    // The role sets (never id sets) of the given roles into target; the
    // source must be flat (InvalidOperationException otherwise).
    static void CreateRestricted(const PermissionSetList& source, const RoleList& roles, PermissionSetList& target);

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    std::vector<PermissionSet> sets;
};

} // namespace Kiv::System::Um::Internal::Config
