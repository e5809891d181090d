#include "Kiv/System/Commons/Io/IoException.hpp"

#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <utility>

namespace Kiv::System::Commons::Io
{

// Not inlined and not left by a tail call: the skip counts of the family count
// these frames in optimised builds too.
[[gnu::noinline]] IoException::IoException(String&& message)
    : IoException(ExceptionTypeId::Io, std::move(message), 0)
{
    Runtime::StackTrace::KeepFrame();
}

[[gnu::noinline]] IoException::IoException(
    ExceptionTypeId typeId, String&& message, std::int32_t framesToSkip)
    : CommonException(typeId, std::move(message), framesToSkip)
{
}

std::shared_ptr<Kiv::Exception> IoException::Clone() const
{
    return std::make_shared<IoException>(*this);
}

} // namespace Kiv::System::Commons::Io
