#pragma once

#include "CommonRemoting/IDemoService.hpp"

namespace CommonRemoting
{

// Writes to the process's standard output.
class DemoServiceImpl : public IDemoService
{
public:
    void ConsoleWriteLine() override;
    void ConsoleWriteText(const char* text) override;
};

} // namespace CommonRemoting
