#pragma once

#include <fmt/format.h>
#include <log4cplus/initializer.h>
#include <log4cplus/logger.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace Tools::overlaycrypt {

// The tool logs through log4cplus only; it uses none of the framework's logging.
class Logger
{
public:
    explicit Logger(const std::string& name)
        : logger(log4cplus::Logger::getInstance(name))
    {
    }
    virtual ~Logger() = default;

    // The message is always formatted; the level test is log4cplus's own.
    template<typename... Args>
    void Log(log4cplus::LogLevel level, fmt::format_string<Args...> format, Args&&... args) const
    {
        std::string message = fmt::format(format, std::forward<Args>(args)...);
        logger.log(level, message);
    }

    std::string GetName() const
    {
        return logger.getName();
    }

private:
    log4cplus::Logger logger;
};

// Plain (demangled, namespace-free) class name, the logger name of a Loggable.
inline std::string PlainTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

template<typename T>
class Loggable
{
protected:
    static const Logger& GetLogger()
    {
        static const Logger logger(PlainTypeName(typeid(T)));
        return logger;
    }
};

// One console appender on standard output, Error and Fatal only.
void SetupLogging();

} // namespace Tools::overlaycrypt
