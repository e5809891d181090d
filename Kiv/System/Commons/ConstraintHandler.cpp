#include "Kiv/System/Commons/ConstraintHandler.hpp"

#include "Kiv/Exception.hpp"

#include <safe_str_lib.h>

#include <cstddef>
#include <mutex>

namespace Kiv
{

namespace
{

// The library's single slot, shared by every thread: who installed Handler
// first, and what it replaced.
std::mutex installMutex;
std::size_t activeHandlers = 0;
ConstraintHandler::Callback replacedCallback = nullptr;

constexpr const char* errorMessageFormat = "Error during secure string operation: \"{}\"";

} // namespace

thread_local ConstraintHandler* ConstraintHandler::pThis = nullptr;

ConstraintHandler::ConstraintHandler() : previousHandler(nullptr), error(false)
{
    {
        std::lock_guard<std::mutex> guard(installMutex);
        if (activeHandlers == 0)
        {
            replacedCallback = InstallCallback(&ConstraintHandler::Handler);
        }
        ++activeHandlers;
        this->previousHandler = replacedCallback;
    }
    pThis = this;
}

ConstraintHandler::~ConstraintHandler()
{
    {
        std::lock_guard<std::mutex> guard(installMutex);
        if (--activeHandlers == 0)
        {
            InstallCallback(replacedCallback);
            replacedCallback = nullptr;
        }
    }
    pThis = nullptr;
}

ConstraintHandler::Callback ConstraintHandler::InstallCallback(Callback callback)
{
    return set_str_constraint_handler_s(callback);
}

void ConstraintHandler::Handler(const char* message, void* /*pointer*/, int /*error*/) noexcept
{
    ConstraintHandler* current = pThis;
    if (current == nullptr)
    {
        return;
    }
    current->error = true;
    try
    {
        current->message = message != nullptr ? message : "";
    }
    catch (...)
    {
        // Out of memory: the flag alone still makes the call raise.
    }
}

void ConstraintHandler::ThrowOnError() const
{
    if (this->error)
    {
        throw Exception(errorMessageFormat, this->message);
    }
}

void ConstraintHandler::ThrowViolation(const char* functionName, int errorNumber) const
{
    this->ThrowOnError();
    throw Exception(errorMessageFormat, String::Format("{0}: error {1}", functionName, errorNumber));
}

} // namespace Kiv
