#pragma once

#include <chrono>

namespace Kiv::System::Rsc::Client
{

// Three time-outs that a program hands over with the URL of a connection.
//
// They travel with the connection information and are there for the program
// to read back; the connection itself runs with the settings of the process's
// client channel (a connect time-out and stream time-outs shared by every
// client of the process), which one connection cannot change without changing
// them for all others. Zero means no limit.
class TimeoutInfo
{
public:
    using Duration = std::chrono::nanoseconds;

    // 3 s, 2 s, 2 s.
    static const TimeoutInfo Default;
    // 0, 0, 0: no limits, what local connections get.
    static const TimeoutInfo Infinite;

    constexpr TimeoutInfo(Duration connectTimeout, Duration sendTimeout, Duration receiveTimeout) noexcept
        : connectTimeout(connectTimeout), sendTimeout(sendTimeout), receiveTimeout(receiveTimeout)
    {
    }

    constexpr Duration GetConnectTimeout() const noexcept { return this->connectTimeout; }
    constexpr Duration GetSendTimeout() const noexcept { return this->sendTimeout; }
    constexpr Duration GetReceiveTimeout() const noexcept { return this->receiveTimeout; }

    bool operator==(const TimeoutInfo&) const noexcept = default;

private:
    Duration connectTimeout;
    Duration sendTimeout;
    Duration receiveTimeout;
};

// Constant-initialised, so that objects built during static initialisation of
// other libraries already see them.
inline constexpr TimeoutInfo TimeoutInfo::Default{
    std::chrono::seconds(3), std::chrono::seconds(2), std::chrono::seconds(2)};
inline constexpr TimeoutInfo TimeoutInfo::Infinite{Duration(0), Duration(0), Duration(0)};

} // namespace Kiv::System::Rsc::Client
