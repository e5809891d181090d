#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ThreadConfig.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <list>

namespace Kiv::System::Commons::Configuration
{

// A thread section of a settings document: one "ThreadConfig" child per
// thread, looked up by name (case-sensitive). Entries are only appended, so
// references handed out stay valid as long as the object lives. Reading a
// second section adds to the first.
class ThreadConfigs : public Xml::IXmlSerializable, private Diagnostics::Logging::Loggable<ThreadConfigs>
{
public:
    static constexpr const char* XmlElementName = "ThreadConfig";

    ThreadConfigs() = default;
    ~ThreadConfigs() override = default;

    void ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext& context) override;
    void WriteXml(Xml::XmlWriter& writer, Xml::XmlSerializationContext& context) override;

    bool TryGetThreadConfig(const Kiv::BasicString<char>& name, const ThreadConfig*& config) const;
    // Throws ArgumentException when no entry has the name.
    const ThreadConfig& GetThreadConfig(const Kiv::BasicString<char>& name) const;

    const std::list<ThreadConfig>& GetThreadConfigList() const { return this->configs; }

private:
    std::list<ThreadConfig> configs;
};

} // namespace Kiv::System::Commons::Configuration
