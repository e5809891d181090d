#include "CommonRemoting/DemoServiceStub.hpp"

#include "CommonRemoting/IDemoService.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"

namespace CommonRemoting
{

namespace
{
// 255 bytes of text and the terminating zero.
constexpr std::uint32_t TextCapacity = 256;
} // namespace

DemoServiceStub::DemoServiceStub(IDemoService* implementation) : implementation(implementation)
{
}

DemoServiceStub::~DemoServiceStub() = default;

void DemoServiceStub::Invoke(int methodHandle, RemotingServerContext& context)
{
    switch (methodHandle)
    {
    case ConsoleWriteLine:
        this->implementation->ConsoleWriteLine();
        context.writer.WriteConfirmation(false);
        return;
    case ConsoleWriteText:
    {
        char text[TextCapacity];
        context.reader.ReadString(2, text, TextCapacity);
        this->implementation->ConsoleWriteText(text);
        context.writer.WriteConfirmation(false);
        return;
    }
    default:
        context.AbortRequest(RemotingErrorCode::UnknownMethod);
    }
}

} // namespace CommonRemoting
