#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <cstdint>

namespace Kiv::System::Acf::Internal::Sm::Config
{

// One process of the system as the acf configuration declares it. An empty
// name stands for the main process. The processes controller decides what a
// start does with each value; this class only reads and compares them.
class Process : public Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* elementXmlName = "Process";
    static constexpr const char* nameXmlName = "name";
    static constexpr const char* localTcpPortXmlName = "localTcpPort";
    static constexpr const char* ownerXmlName = "processOwner";
    static constexpr const char* workingDirectoryXmlName = "workingDirectory";
    static constexpr const char* settingsPathXmlName = "settingsPath";
    static constexpr const char* binaryPathXmlName = "binaryPath";
    static constexpr const char* coreXmlName = "core";
    static constexpr const char* debugBreakXmlName = "debugBreak";
    static constexpr const char* externalXmlName = "external";
    static constexpr const char* argsXmlName = "args";

    Process() = default;
    explicit Process(const Kiv::BasicString<char>& name);
    Process(const Process&) = default;
    Process& operator=(const Process&) = default;
    ~Process() override = default;

    // "name" is mandatory. The three paths are resolved when they are not
    // empty; "localTcpPort" and "core" must be decimal signed 32-bit numbers.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // All ten fields.
    bool Equals(const Process& other) const;

    const Kiv::BasicString<char>& GetName() const noexcept { return this->name; }
    std::int32_t GetLocalTcpPort() const noexcept { return this->localTcpPort; }
    const Kiv::BasicString<char>& GetProcessOwner() const noexcept { return this->processOwner; }
    const Kiv::BasicString<char>& GetWorkingDirectory() const noexcept { return this->workingDirectory; }
    const Kiv::BasicString<char>& GetSettingsPath() const noexcept { return this->settingsPath; }
    const Kiv::BasicString<char>& GetBinaryPath() const noexcept { return this->binaryPath; }
    std::int32_t GetCore() const noexcept { return this->core; }
    bool IsDebugBreak() const noexcept { return this->debugBreak; }
    bool IsExternal() const noexcept { return this->external; }
    const Kiv::BasicString<char>& GetArgs() const noexcept { return this->args; }

private:
    Kiv::BasicString<char> name;
    std::int32_t localTcpPort = 0;
    Kiv::BasicString<char> processOwner;
    Kiv::BasicString<char> workingDirectory;
    Kiv::BasicString<char> settingsPath;
    Kiv::BasicString<char> binaryPath;
    std::int32_t core = 0;
    bool debugBreak = false;
    bool external = false;
    Kiv::BasicString<char> args;
};

} // namespace Kiv::System::Acf::Internal::Sm::Config
