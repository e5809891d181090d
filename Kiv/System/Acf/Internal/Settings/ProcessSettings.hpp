#pragma once

#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <cstdint>

namespace Kiv::System::Acf::Internal::Settings
{

// The "ProcessSettings" element of the acf settings: how the system manager
// runs the processes of the system. Without the element every value keeps
// its default; with it "singleProcess" is required.
//
// The default process affinity mask is a CPU mask, as its name says, not a
// core number: bit n set allows core n (counted from 0), so 1 is core 0 and
// 6 is cores 1 and 2. The default -1 has every bit set and means "no binding,
// every core". Code that binds a process must turn the mask into a CPU set;
// it must not pass it where a core number is expected.
class ProcessSettings : public Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* elementXmlName = "ProcessSettings";
    static constexpr const char* singleProcessXmlName = "singleProcess";
    static constexpr const char* startWaitTimeXmlName = "startWaitTime";
    static constexpr const char* stopWaitTimeXmlName = "stopWaitTime";
    static constexpr const char* watchdogIdleTimeXmlName = "watchdogIdleTime";
    static constexpr const char* watchdogDelayTimeXmlName = "watchdogDelayTime";
    static constexpr const char* defaultAffinityMaskXmlName = "defaultProcessAffinityMask";

    static constexpr std::int64_t defaultStartWaitTime = 6000;
    static constexpr std::int64_t defaultStopWaitTime = 3000;
    static constexpr std::int64_t defaultWatchdogIdleTime = 1000;
    static constexpr std::int64_t defaultWatchdogDelayTime = 1000;
    static constexpr std::int32_t defaultProcessAffinityMask = -1;

    ProcessSettings() = default;
    ProcessSettings(const ProcessSettings&) = default;
    ProcessSettings& operator=(const ProcessSettings&) = default;
    ~ProcessSettings() override = default;

    // "singleProcess" (required), the four durations ("6000ms", "3s", ...) in
    // the order start, stop, idle, delay, then the mask (decimal, signed
    // 32-bit). A value that fails stops the reading; what was read before
    // stays set.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // Writes nothing.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    bool IsSingleProcess() const noexcept { return this->singleProcess; }
    // In milliseconds.
    std::int64_t GetStartWaitTime() const noexcept { return this->startWaitTime; }
    std::int64_t GetStopWaitTime() const noexcept { return this->stopWaitTime; }
    std::int64_t GetWatchdogIdleTime() const noexcept { return this->watchdogIdleTime; }
    std::int64_t GetWatchdogDelayTime() const noexcept { return this->watchdogDelayTime; }
    std::int32_t GetDefaultProcessAffinityMask() const noexcept { return this->defaultAffinityMask; }

    void SetSingleProcess(bool value) noexcept { this->singleProcess = value; }

private:
    bool singleProcess = false;
    std::int64_t startWaitTime = defaultStartWaitTime;
    std::int64_t stopWaitTime = defaultStopWaitTime;
    std::int64_t watchdogIdleTime = defaultWatchdogIdleTime;
    std::int64_t watchdogDelayTime = defaultWatchdogDelayTime;
    std::int32_t defaultAffinityMask = defaultProcessAffinityMask;
};

} // namespace Kiv::System::Acf::Internal::Settings
