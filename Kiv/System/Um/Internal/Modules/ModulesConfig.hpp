#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"

#include <memory>
#include <vector>

namespace Kiv::System::Um::Internal::Modules
{

// One "ModuleConfig" entry: the plug-in file, the module's name and its own
// configuration file; both paths resolved against the document.
class ModuleConfig : public System::Commons::Xml::IXmlSerializable
{
public:
    static const char* const TagName; // "ModuleConfig"

    String LibraryPath;
    String ModuleName;
    String ConfigPath;

    // XmlException for a missing attribute.
    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter&, System::Commons::Xml::XmlSerializationContext&) override {}
};

// The entries of the modules configuration document, in document order.
class ModulesConfig : public System::Commons::Xml::IXmlSerializable,
                      private System::Commons::Diagnostics::Logging::Loggable<ModulesConfig>
{
public:
    using Entries = std::vector<std::shared_ptr<ModuleConfig>>;

    // The entries of the file; an empty path reads nothing. A failing load is
    // reported (notification and Error) and keeps the entries read before.
    static std::shared_ptr<ModulesConfig> LoadDoc(const String& path);

    const Entries& GetEntries() const noexcept { return entries; }

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter&, System::Commons::Xml::XmlSerializationContext&) override {}

private:
    Entries entries;
};

// "UmModulesConfigDocument" and its includes.
class ModulesConfigDocument : public System::Commons::Xml::MultiXmlConfigDocument
{
public:
    ModulesConfigDocument() : MultiXmlConfigDocument("UmModulesConfigDocument", root) {}
    ModulesConfig& GetRoot() noexcept { return root; }

private:
    ModulesConfig root;
};

} // namespace Kiv::System::Um::Internal::Modules
