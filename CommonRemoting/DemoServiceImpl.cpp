#include "CommonRemoting/DemoServiceImpl.hpp"

#include <cstdio>

namespace CommonRemoting
{

void DemoServiceImpl::ConsoleWriteLine()
{
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void DemoServiceImpl::ConsoleWriteText(const char* text)
{
    if (text != nullptr)
    {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

} // namespace CommonRemoting
