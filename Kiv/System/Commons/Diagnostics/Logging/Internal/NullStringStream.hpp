#pragma once

#include <sstream>

namespace Kiv::System::Commons::Diagnostics::Logging::Internal
{

// A string stream that discards everything: it is bad from the start. The
// target of LogStream::Null.
class NullStringStream : public std::stringstream
{
public:
    NullStringStream();

    static NullStringStream Instance;
};

} // namespace Kiv::System::Commons::Diagnostics::Logging::Internal
