#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"

#include <cstdio>

namespace Kiv::System::Nm::Tests
{

// The notification machinery of a test-only program for the scope: with the
// broker in the main process. A failure on the way out is reported on
// standard error after the program's name.
class NotificationManagerScope
{
public:
    NotificationManagerScope(bool mainProcess, const String& settingsPath, const char* program) : program(program)
    {
        try
        {
            if (mainProcess)
            {
                Internal::NotificationManagerSetup::SetupWithNotificationBroker(settingsPath);
            }
            else
            {
                Internal::NotificationManagerSetup::SetupWithoutNotificationBroker(settingsPath);
            }
        }
        catch (...)
        {
            // A broker created before the failure stays in the AppDomain otherwise.
            Dispose();
            throw;
        }
    }
    ~NotificationManagerScope() { Dispose(); }
    NotificationManagerScope(const NotificationManagerScope&) = delete;
    NotificationManagerScope& operator=(const NotificationManagerScope&) = delete;

private:
    // Reports instead of throwing: it runs on the ways out.
    void Dispose() const
    {
        try
        {
            Internal::NotificationManagerSetup::Dispose();
        }
        catch (const Kiv::Exception& exception)
        {
            std::fprintf(stderr, "%s: disposing the notification manager: %s\n", this->program,
                exception.ToString().c_str());
        }
    }

    const char* program;
};

} // namespace Kiv::System::Nm::Tests
