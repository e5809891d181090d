#include "Kiv/System/Commons/Xml/LibXmlErrorHandler.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

namespace Kiv::System::Commons::Xml
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;

void LibXmlErrorHandler::ErrorCallback(void* arg, const char* message, xmlParserSeverities severity,
    xmlTextReaderLocatorPtr /*locator*/)
{
    auto* handler = static_cast<LibXmlErrorHandler*>(arg);
    if (handler == nullptr)
    {
        return;
    }
    // An exception must not unwind through libxml2's C frames.
    try
    {
        const Kiv::BasicString<char> text(message != nullptr ? message : "");
        handler->lastMessage = text;
        switch (severity)
        {
        case XML_PARSER_SEVERITY_VALIDITY_WARNING:
            LogFormat(LogLevel::Warning, "XML Validity: {0}", text);
            break;
        case XML_PARSER_SEVERITY_VALIDITY_ERROR:
            ++handler->validityErrorCount;
            LogFormat(LogLevel::Error, "XML Validity: {0}", text);
            break;
        case XML_PARSER_SEVERITY_WARNING:
            LogFormat(LogLevel::Warning, "XML Parser: {0}", text);
            break;
        case XML_PARSER_SEVERITY_ERROR:
            ++handler->parserErrorCount;
            LogFormat(LogLevel::Error, "XML: {0}", text);
            break;
        default:
            break;
        }
    }
    catch (...)
    {
    }
}

} // namespace Kiv::System::Commons::Xml
