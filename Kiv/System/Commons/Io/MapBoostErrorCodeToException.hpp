#pragma once

#include "Kiv/BasicString.hpp"

#include <boost/system/error_code.hpp>

namespace Kiv::System::Commons::Io
{

// Turns a failure of the file-system library into the Io exception of its
// kind: errors of the operating system's category by their errno value
// (missing, existing, access denied, out of space), every other error into
// IoException "Boost error <value> (path '<path>')". Returns when the code
// means success. The paths are reported as the caller gave them.
void MapBoostErrorCodeToException(const String& path, const boost::system::error_code& errorCode);
void MapBoostErrorCodeToException(
    const String& sourcePath, const String& destinationPath, const boost::system::error_code& errorCode);

} // namespace Kiv::System::Commons::Io
