#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Configuration
{

// One "ThreadConfig" element of a thread section: a thread's name and the
// scheduling values it is to be created with. Only read; writing does nothing.
class ThreadConfig : public Xml::IXmlSerializable, private Diagnostics::Logging::Loggable<ThreadConfig>
{
public:
    ThreadConfig() = default;
    ThreadConfig(const ThreadConfig&) = default;
    ThreadConfig& operator=(const ThreadConfig&) = default;
    ~ThreadConfig() override = default;

    // "name" and "priority" are mandatory, "cpuAffinity" and "stackSize"
    // default to 0. A value with a leading "-" is refused, not wrapped.
    void ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext& context) override;
    void WriteXml(Xml::XmlWriter& writer, Xml::XmlSerializationContext& context) override;

    Threading::ThreadSettings CreateThreadSettings() const;

    const Kiv::BasicString<char>& GetName() const { return this->name; }
    std::uint32_t GetPriority() const { return this->priority; }
    std::uint32_t GetCpuAffinity() const { return this->cpuAffinity; }
    std::uint32_t GetStackSize() const { return this->stackSize; }

private:
    Kiv::BasicString<char> name;
    std::uint32_t priority = 0;
    std::uint32_t cpuAffinity = 0;
    std::uint32_t stackSize = 0;
};

} // namespace Kiv::System::Commons::Configuration
