#pragma once

#include <memory>

namespace Kiv::System::Commons::Diagnostics::Logging
{

namespace Internal
{
class LogAdapter;
}

// The process-wide way to the root adapter, for code that logs without a class
// logger (LogFormat without an adapter). Set by the log manager when it is
// initialised, emptied when it is disposed: both happen while no other thread
// logs. While it is empty, root-level messages are dropped.
class Log
{
public:
    static std::shared_ptr<Internal::LogAdapter> rootLogAdapterPtr;
};

} // namespace Kiv::System::Commons::Diagnostics::Logging
