#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>

namespace Kiv
{

// Catches what safeclib reports about a violated constraint during one bounded
// string call of the calling thread; lives on that call's stack.
//
// safeclib has one constraint-handler slot per process, while the handler
// object is per thread. Installing and restoring the slot is therefore counted
// under a process-wide lock: the first handler alive installs Handler and keeps
// the callback it replaces, the last one puts that callback back. So while any
// bounded call runs, Handler stays installed, and no thread's violation reaches
// another thread's restored callback. The bounded functions also check every
// result the library returns, so a violation raises even when something outside
// them replaced the callback in the meantime.
class ConstraintHandler
{
public:
    // A function pointer taking a message text, an untyped pointer and an
    // error number, as safeclib calls it (its errno_t is an int).
    using Callback = void (*)(const char* message, void* pointer, int error);

public:
    // Makes this object the calling thread's current handler and makes sure
    // Handler is installed in the library.
    ConstraintHandler();
    // Restores the callback that was installed before the first handler
    // alive, once the last one goes, and clears the thread's current handler.
    ~ConstraintHandler();

    ConstraintHandler(const ConstraintHandler&) = delete;
    ConstraintHandler& operator=(const ConstraintHandler&) = delete;

    // Installs the callback as the library's string constraint handler and
    // returns the one it replaces.
    static Callback InstallCallback(Callback callback);

    // The callback given to the library: records the report in the calling
    // thread's current handler; a report on a thread without one is ignored.
    // Never throws (it runs inside the library).
    static void Handler(const char* message, void* pointer, int error) noexcept;

    // Throws Kiv::Exception "Error during secure string operation: "<message>""
    // when the library reported a violation.
    void ThrowOnError() const;

    // For a library result that signals a violation: throws with the reported
    // message, or, when no report reached this handler, with the function's
    // name and the error number.
    [[noreturn]] void ThrowViolation(const char* functionName, int error) const;

    bool HasError() const noexcept { return this->error; }
    const String& GetMessage() const noexcept { return this->message; }
    Callback GetPreviousHandler() const noexcept { return this->previousHandler; }

private:
    Callback previousHandler;
    bool error;
    String message;

    // The calling thread's current handler; null when there is none.
    static thread_local ConstraintHandler* pThis;
};

} // namespace Kiv
