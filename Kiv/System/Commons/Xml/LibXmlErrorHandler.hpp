#pragma once

#include "Kiv/System/Commons/Xml/XmlErrorHandler.hpp"

#include <libxml/xmlreader.h>

namespace Kiv::System::Commons::Xml
{

// The error handler that a reader registers with its libxml2 text reader.
class LibXmlErrorHandler : public XmlErrorHandler
{
public:
    // Called by libxml2, on the thread that called into it, with this handler
    // as arg: stores the text, counts errors and logs through the root log
    // adapter. Nothing escapes it into libxml2.
    static void ErrorCallback(void* arg, const char* message, xmlParserSeverities severity,
        xmlTextReaderLocatorPtr locator);
};

} // namespace Kiv::System::Commons::Xml
