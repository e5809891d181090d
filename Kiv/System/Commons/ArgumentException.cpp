#include "Kiv/System/Commons/ArgumentException.hpp"

#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <utility>

namespace Kiv::System::Commons
{

// Not inlined and not left by a tail call: the skip counts of the family count
// these frames in optimised builds too.
[[gnu::noinline]] ArgumentException::ArgumentException(String&& message)
    : ArgumentException(ExceptionTypeId::Argument, std::move(message), 0)
{
    Runtime::StackTrace::KeepFrame();
}

[[gnu::noinline]] ArgumentException::ArgumentException(
    ExceptionTypeId typeId, String&& message, std::int32_t framesToSkip)
    : CommonException(typeId, std::move(message), framesToSkip)
{
}

std::shared_ptr<Kiv::Exception> ArgumentException::Clone() const
{
    return std::make_shared<ArgumentException>(*this);
}

} // namespace Kiv::System::Commons
