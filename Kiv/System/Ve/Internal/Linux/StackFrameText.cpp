#include "Kiv/System/Ve/Internal/Linux/StackFrameText.hpp"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

#include "Kiv/RuntimeTypeInfo.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

Kiv::String StackFrameText::Format(void* const* frames, int frameCount)
{
    Kiv::String text;
    if (frameCount <= 0)
    {
        return text;
    }
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, frameCount), &std::free);
    for (int i = 1; i < frameCount; ++i)
    {
        Dl_info info{};
        if (dladdr(frames[i], &info) == 0)
        {
            break;
        }
        Kiv::String name = Kiv::RuntimeTypeInfo::DemangleSymbol(info.dli_sname);
        if (name.empty() && symbols != nullptr)
        {
            name = symbols.get()[i];
        }
        text += Kiv::String::Format("   at: {}\r\n", name);
    }
    return text;
}

} // namespace Kiv::System::Ve::Internal::Linux
