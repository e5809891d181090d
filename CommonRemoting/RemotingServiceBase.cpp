#include "CommonRemoting/RemotingServiceBase.hpp"

#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/RscType.hpp"

namespace CommonRemoting
{

bool RemotingServiceBase::Invoke(RemotingServerContext& context)
{
    Invoke(static_cast<int>(context.header.methodHandle), context);

    context.reader.ReadTag(EndTag);
    RemotingStreamBase* input = context.reader.GetStream();
    if (input != nullptr && !input->ReadDatagramEndTag())
    {
        context.AbortConnection(RemotingErrorCode::ProtocolViolation);
    }

    context.writer.WriteTag(EndTag);
    RemotingStreamBase* output = context.writer.GetStream();
    if (output == nullptr || !output->Flush(true))
    {
        context.writer.AbortConnection(output != nullptr ? output->GetLastSendError() : RemotingErrorCode::SendError);
    }
    return true;
}

} // namespace CommonRemoting
