#pragma once

// A class whose class logger two test-only libraries both use.
namespace KivLoggerProbe
{

class SharedLoggingClass
{
};

} // namespace KivLoggerProbe

// The libraries' entry points, looked up by name.
extern "C"
{
    // The name the library was built with ("A" or "B").
    const char* KivLoggerProbeLibraryName();
    // The class logger of SharedLoggingClass as this library sees it.
    void* KivLoggerProbeClassLogger();
    // Sets that logger's level (a LogLevel value) through this library.
    void KivLoggerProbeSetLevel(int level);
    // That logger's stored level as this library reads it.
    int KivLoggerProbeGetLevel();
    // The process's empty String as this library sees it.
    const void* KivLoggerProbeEmptyString();
}
