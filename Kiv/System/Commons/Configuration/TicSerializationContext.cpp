#include "Kiv/System/Commons/Configuration/TicSerializationContext.hpp"

#include "Kiv/System/Commons/Configuration/TicReader.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

namespace Kiv::System::Commons::Configuration
{

TicSerializationContext::TicSerializationContext(TicReader&)
    : log(Diagnostics::Logging::Loggable<TicReader>::GetLog())
{
}

void TicSerializationContext::ReadDocumentContext(TicReader&)
{
}

void TicSerializationContext::InvalidXmlElementOccurs(const char* elementName)
{
    throw XmlException(XmlException::fileLineMessage,
        String::Format("Invalid XML element '{0}' detected.", elementName != nullptr ? elementName : ""),
        this->documentPath, 0);
}

} // namespace Kiv::System::Commons::Configuration
