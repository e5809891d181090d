#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"

namespace Kiv::System::Commons::Configuration
{

class TicReader;

// What travels through one read of a TIC document.
class TicSerializationContext
{
public:
    explicit TicSerializationContext(TicReader& reader);

    // A TIC document has no header to read; callers call it all the same,
    // right after the root start.
    void ReadDocumentContext(TicReader& reader);
    // Always throws XmlException "Invalid XML element '{0}' detected." with
    // documentPath and line 0.
    [[noreturn]] void InvalidXmlElementOccurs(const char* elementName);

    Diagnostics::Logging::Internal::LogAdapter& log;
    Kiv::BasicString<char> documentPath;
};

} // namespace Kiv::System::Commons::Configuration
