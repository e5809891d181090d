#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::System::Nm::Tests::NmTestProcess
{

// The command line of the test program NmTestProcess:
//   --name NAME          the process (application) name; required
//   --main               the main process: IPC broker, notification broker, dispatching
//   --port N             local TCP port: -1 for the main process's default, 0 (the default) for none
//   --settings PATH      the RSC settings document (its "IpcBrokerSettings" name the broker)
//   --nm-settings PATH   the notification-manager settings document; empty: the defaults
//   --no-dispatching     main process only: never start dispatching (the broker only queues)
//   --subscribe NAME     subscribe to NAME and print every notification it receives; repeatable;
//                        a refused subscription prints "refused NAME: MESSAGE" and the program goes on
//   --slow-ms N          every received notification holds the delivery for N milliseconds
//   --stamp              print a received notification as "received NANOSECONDS TEXT" instead, with
//                        the steady clock's time of its arrival (one clock for all processes of the host)
//   --send NAME          register NAME with a string payload and send --count notifications
//   --count N            how many to send (default 1); the texts are "<text> 1" .. "<text> N"
//   --text TEXT          the beginning of each text (default "ping")
//   --severity N         the severity of the registration, 0 to 6 (default 1, Info)
//   --non-blocking       send through the non-blocking queue instead of waiting for the broker
struct NmTestProcessOptions
{
    std::string name;
    bool mainProcess = false;
    std::int32_t port = 0;
    std::string settings;
    std::string nmSettings;
    bool noDispatching = false;
    std::vector<std::string> subscriptions;
    std::uint32_t slowMilliseconds = 0;
    bool stamp = false;
    std::string send;
    std::uint32_t count = 1;
    std::string text = "ping";
    std::uint8_t severity = 1;
    bool nonBlocking = false;

    // Fills options from argv[1..argc-1]; false with a one-line message for
    // the first argument it cannot take.
    static bool Parse(int argc, const char* const* argv, NmTestProcessOptions& options, std::string& error);
    static const char* Usage();
};

} // namespace Kiv::System::Nm::Tests::NmTestProcess
