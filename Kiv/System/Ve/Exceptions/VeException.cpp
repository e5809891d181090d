#include "Kiv/System/Ve/Exceptions/VeException.hpp"

#include <execinfo.h>

#include <typeinfo>

#include "Kiv/System/Ve/Internal/Linux/StackFrameText.hpp"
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

    this->stackTrace = Internal::Linux::StackFrameText::Format(frames, count);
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
