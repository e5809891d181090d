#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/Settings.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <cstdint>
#include <limits>

namespace Kiv::System::Acf::Internal::Sm::Config
{

// One component of the acf configuration: which type from which library is
// created under which name, in which process ("*": in every process; empty:
// the main process), with which settings file and in which start order.
class Component : public Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* elementXmlName = "Component";
    static constexpr const char* nameXmlName = "name";
    static constexpr const char* typeXmlName = "type";
    static constexpr const char* libraryXmlName = "library";
    static constexpr const char* processXmlName = "process";
    static constexpr const char* isRequiredXmlName = "isRequired";
    static constexpr const char* isEnabledXmlName = "isEnabled";
    static constexpr const char* finalXmlName = "final";
    static constexpr const char* startOrderXmlName = "startOrder";
    static constexpr std::uint32_t defaultStartOrder = std::numeric_limits<std::uint32_t>::max();

    Component() = default;
    // Every other field at its default.
    Component(const Kiv::BasicString<char>& name, const Kiv::BasicString<char>& type,
        const Kiv::BasicString<char>& library, const Settings& settings);
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;
    ~Component() override = default;

    // "name", "type" and "library" are mandatory. "startOrder" is a decimal
    // unsigned 32-bit number; a leading "-" is refused, not wrapped. Each
    // "Settings" child replaces the settings path.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // Every field but isStatic.
    bool Equals(const Component& other) const;

    // Takes library, process, isRequired, isEnabled and final of other; the
    // start order, the settings and isStatic stay. XmlException at the
    // reader's position when this entry is final or name or type differ.
    void Overwrite(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context,
        const Component& other);

    const Kiv::BasicString<char>& GetName() const noexcept { return this->name; }
    const Kiv::BasicString<char>& GetType() const noexcept { return this->type; }
    const Kiv::BasicString<char>& GetLibrary() const noexcept { return this->library; }
    const Kiv::BasicString<char>& GetProcess() const noexcept { return this->process; }
    bool IsStatic() const noexcept { return this->isStatic; }
    bool IsRequired() const noexcept { return this->isRequired; }
    bool IsEnabled() const noexcept { return this->isEnabled; }
    bool IsFinal() const noexcept { return this->final; }
    std::uint32_t GetStartOrder() const noexcept { return this->startOrder; }
    bool HasStartOrder() const noexcept { return this->hasStartOrder; }
    const Settings& GetSettings() const noexcept { return this->settings; }

    void SetProcess(const Kiv::BasicString<char>& value) { this->process = value; }
    // For entries that code adds before the documents are read.
    void SetStatic(bool value) noexcept { this->isStatic = value; }
    void SetRequired(bool value) noexcept { this->isRequired = value; }
    void SetEnabled(bool value) noexcept { this->isEnabled = value; }
    void SetStartOrder(std::uint32_t value) noexcept
    {
        this->startOrder = value;
        this->hasStartOrder = true;
    }
    void SetSettingsPath(const Kiv::BasicString<char>& path) { this->settings.SetPath(path); }

private:
    Kiv::BasicString<char> name;
    Kiv::BasicString<char> type;
    Kiv::BasicString<char> library;
    Kiv::BasicString<char> process;
    bool isStatic = false;
    bool isRequired = false;
    bool isEnabled = true;
    bool final = false;
    std::uint32_t startOrder = defaultStartOrder;
    bool hasStartOrder = false;
    Settings settings;
};

} // namespace Kiv::System::Acf::Internal::Sm::Config
