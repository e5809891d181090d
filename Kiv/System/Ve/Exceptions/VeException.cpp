#include "Kiv/System/Ve/Exceptions/VeException.hpp"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "Kiv/RuntimeTypeInfo.hpp"
#include "Kiv/TypeName.hpp"

namespace Kiv::System::Ve::Exceptions
{

namespace
{
constexpr int maxStackFrames = 64;
}

VeException::VeException(const Kiv::String& message)
    : Kiv::Exception(message)
{
    this->CreateStackTrace();
}

VeException::~VeException() = default;

void VeException::CreateStackTrace()
{
    void* frames[maxStackFrames];
    const int count = backtrace(frames, maxStackFrames);
    if (count <= 0)
    {
        return;
    }

    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);

    Kiv::String trace;
    // The first frame is this function itself.
    for (int i = 1; i < count; ++i)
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
        trace += Kiv::String::Format("   at: {}\r\n", name);
    }
    this->stackTrace = std::move(trace);
}

Kiv::String VeException::Format(std::int32_t /*indentLevel*/, bool includeInnerExceptions) const
{
    Kiv::String text("Exception of type '");
    text += Kiv::TypeName<VeException>(typeid(*this).name(), false).GetName();
    text += "' was thrown\n";
    text += this->GetMessage();
    text += '\n';
    text += this->stackTrace;
    text += '\n';
    if (includeInnerExceptions && this->GetInnerException() != nullptr)
    {
        text += "---\nInner exception: ";
        text += this->GetInnerException()->ToString();
    }
    return text;
}

std::int32_t VeException::GetTypeCodeInternal() const
{
    return 256;
}

} // namespace Kiv::System::Ve::Exceptions
