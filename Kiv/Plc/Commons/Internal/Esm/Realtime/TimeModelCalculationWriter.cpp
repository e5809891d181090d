#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeModelCalculationWriter.hpp"

#include <thread>

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

namespace
{

using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;

constexpr int pollsBeforeTakeOver = static_cast<int>(TimeModelCalculationWriter::WaitLimit /
                                                     TimeModelCalculationWriter::PollInterval);

} // namespace

void TimeModelCalculationWriter::TakeWriterLock(std::atomic<std::uint8_t>& writerLock)
{
    for (int poll = 0; writerLock.exchange(1) != 0; ++poll)
    {
        if (poll >= pollsBeforeTakeOver)
        {
            LogFormat(GetLog(), LogLevel::Error,
                      "The writer lock of a time-model calculation was held for more than {0} ms; it is taken over.",
                      WaitLimit.count());
            return;
        }
        std::this_thread::sleep_for(PollInterval);
    }
}

void TimeModelCalculationWriter::ReleaseWriterLock(std::atomic<std::uint8_t>& writerLock) noexcept
{
    writerLock.store(0);
}

void TimeModelCalculationWriter::WaitForNoReaders(std::atomic<std::int32_t>& readers)
{
    for (int poll = 0; readers.load() > 0; ++poll)
    {
        if (poll >= pollsBeforeTakeOver)
        {
            LogFormat(GetLog(), LogLevel::Error,
                      "{0} reader(s) held a time-model calculation slot for more than {1} ms; the count is reset.",
                      readers.load(), WaitLimit.count());
            readers.store(0);
            return;
        }
        std::this_thread::sleep_for(PollInterval);
    }
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
