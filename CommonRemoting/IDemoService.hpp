#pragma once

#include "CommonRemoting/IService.hpp"

namespace CommonRemoting
{

// The demo interface of the transport, served through the generated
// factory/stub pattern (DemoServiceFactory, DemoServiceStub). Deliberately
// without any operation that runs commands: text from the wire never reaches
// a shell.
class IDemoService : public IService
{
public:
    static constexpr const char* ServiceName = "CommonRemoting.Test.DemoService";

    // A line end on the process's standard output.
    virtual void ConsoleWriteLine() = 0;
    // The text on the process's standard output, without a line end.
    virtual void ConsoleWriteText(const char* text) = 0;
};

} // namespace CommonRemoting
