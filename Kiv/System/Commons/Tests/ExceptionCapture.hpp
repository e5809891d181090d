#pragma once

#include "Kiv/Exception.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace Kiv::System::Commons::Tests
{

// What a call throws, reduced to values that gtest compares and prints, so
// that a table of cases can state the expected exception beside each call.

// The type code and message of the system's exception that the call throws;
// code 0 and an empty message when it throws nothing.
inline std::pair<std::int32_t, std::string> Failure(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Kiv::Exception& e)
    {
        return {e.GetTypeCodeInternal(), e.GetMessage().CStr()};
    }
    return {0, ""};
}

// The message of the system's exception that the action throws, or
// "<no exception>".
inline std::string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Kiv::Exception& e)
    {
        return e.GetMessage().c_str();
    }
    return "<no exception>";
}

// As MessageOf, and a message of an exception other than E (or one derived
// from it) is marked "<other exception> ".
template <class E>
std::string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Kiv::Exception& e)
    {
        if (dynamic_cast<const E*>(&e) == nullptr)
        {
            return std::string("<other exception> ") + e.GetMessage().c_str();
        }
        return e.GetMessage().c_str();
    }
    return "<no exception>";
}

} // namespace Kiv::System::Commons::Tests
