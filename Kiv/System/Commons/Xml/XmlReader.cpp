#include "Kiv/System/Commons/Xml/XmlReader.hpp"

#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/XmlValidationException.hpp"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlmemory.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace Kiv::System::Commons::Xml
{

namespace
{

using String = Kiv::BasicString<char>;

constexpr const char* documentTypeMessage = "Document type declarations are not allowed";

void EnsureLibXmlInitialized()
{
    // libxml2 wants its global state set up once before threads parse.
    static const bool initialized = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialized;
}

// What the look at a document's prolog found.
struct PrologScan
{
    xmlParserCtxtPtr context = nullptr;
    bool stopped = false;
    bool documentType = false;
    int line = 0;
};

void OnInternalSubset(void* userData, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* scan = static_cast<PrologScan*>(userData);
    scan->documentType = true;
    scan->line = scan->context->input != nullptr ? scan->context->input->line : 0;
    scan->stopped = true;
    xmlStopParser(scan->context);
}

void OnStartElement(void* userData, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
    const xmlChar**)
{
    auto* scan = static_cast<PrologScan*>(userData);
    scan->stopped = true;
    xmlStopParser(scan->context);
}

void IgnoreError(void*, xmlErrorPtr)
{
}

// A document type declaration can only stand before the root element, and
// libxml2 announces it (internalSubset) before it parses any declaration of
// the internal subset. So parsing the prolog alone, with a handler that builds
// nothing and stops at the declaration or at the root element, finds it
// before any entity can be declared, let alone expanded. The text reader
// itself would parse the declarations and the root's attributes before it
// shows the first node. The scan parses with the same encoding and options as
// the reader, so both read the same prolog; errors are left to the reader.
bool HasDocumentType(const std::string& content, const char* encoding, const String& fileName, int& line)
{
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof(handler));
    handler.initialized = XML_SAX2_MAGIC;
    handler.internalSubset = OnInternalSubset;
    handler.startElementNs = OnStartElement;
    handler.serror = IgnoreError;

    PrologScan scan;
    const int first = static_cast<int>(std::min<std::size_t>(content.size(), 4));
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, &scan, content.data(), first,
        fileName.empty() ? nullptr : fileName.CStr());
    if (context == nullptr)
    {
        throw XmlException("Could not create XML Reader for memory.");
    }
    scan.context = context;
    xmlCtxtUseOptions(context, XML_PARSE_NONET);
    if (encoding != nullptr)
    {
        xmlCharEncodingHandlerPtr encodingHandler = xmlFindCharEncodingHandler(encoding);
        if (encodingHandler != nullptr)
        {
            xmlSwitchToEncoding(context, encodingHandler);
        }
    }

    constexpr std::size_t chunkSize = 4096;
    std::size_t offset = static_cast<std::size_t>(first);
    for (;;)
    {
        const std::size_t size = std::min(chunkSize, content.size() - offset);
        const bool last = offset + size == content.size();
        const int result = xmlParseChunk(context, content.data() + offset, static_cast<int>(size), last ? 1 : 0);
        offset += size;
        if (scan.stopped || result != 0 || last)
        {
            break;
        }
    }
    if (context->myDoc != nullptr)
    {
        xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
    }
    xmlFreeParserCtxt(context);
    line = scan.line;
    return scan.documentType;
}

} // namespace

XmlReader::XmlReader() : errorHandler(std::make_unique<LibXmlErrorHandler>())
{
}

XmlReader::XmlReader(xmlTextReaderPtr textReader)
    : reader(textReader), errorHandler(std::make_unique<LibXmlErrorHandler>())
{
    if (this->reader != nullptr)
    {
        xmlTextReaderSetErrorHandler(this->reader, &LibXmlErrorHandler::ErrorCallback, this->errorHandler.get());
    }
}

XmlReader::XmlReader(XmlReader&& other) noexcept
    : fileName(std::move(other.fileName)),
      reader(std::exchange(other.reader, nullptr)),
      errorHandler(std::move(other.errorHandler)),
      throwOnValidityError(other.throwOnValidityError),
      startElementRead(other.startElementRead),
      content(std::move(other.content))
{
}

XmlReader& XmlReader::operator=(XmlReader&& other) noexcept
{
    if (this != &other)
    {
        if (this->reader != nullptr)
        {
            xmlFreeTextReader(this->reader);
        }
        this->fileName = std::move(other.fileName);
        this->reader = std::exchange(other.reader, nullptr);
        this->errorHandler = std::move(other.errorHandler);
        this->throwOnValidityError = other.throwOnValidityError;
        this->lastError.clear();
        this->startElementRead = other.startElementRead;
        this->content = std::move(other.content);
    }
    return *this;
}

XmlReader::~XmlReader()
{
    if (this->reader != nullptr)
    {
        xmlFreeTextReader(this->reader);
    }
}

bool XmlReader::TryReadFile(const String& path, std::string& text)
{
    if (path.find('\0') != String::npos)
    {
        return false;
    }
    const int fd = ::open(path.CStr(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    struct stat status;
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (ok)
    {
        text.clear();
        text.reserve(static_cast<std::size_t>(status.st_size));
        char buffer[16384];
        for (;;)
        {
            const ssize_t count = ::read(fd, buffer, sizeof(buffer));
            if (count < 0 && errno == EINTR)
            {
                continue;
            }
            if (count <= 0)
            {
                ok = count == 0;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(count));
        }
    }
    ::close(fd);
    return ok;
}

XmlReader XmlReader::CreateFromContent(std::unique_ptr<std::string> text, const String& fileName, const char* encoding)
{
    EnsureLibXmlInitialized();
    if (text->size() > static_cast<std::size_t>(INT_MAX))
    {
        throw XmlException("Cannot create XML reader: String to large");
    }
    int line = 0;
    if (HasDocumentType(*text, encoding, fileName, line))
    {
        throw XmlException(XmlException::fileLineMessage, documentTypeMessage, fileName, line);
    }
    xmlTextReaderPtr textReader = xmlReaderForMemory(text->data(), static_cast<int>(text->size()),
        fileName.empty() ? "" : fileName.CStr(), encoding, XML_PARSE_NONET);
    if (textReader == nullptr)
    {
        if (fileName.empty())
        {
            throw XmlException("Could not create XML Reader for memory.");
        }
        throw Io::NotExistException(Io::NotExistException::defaultMessage, fileName);
    }
    XmlReader result(textReader);
    result.fileName = fileName;
    result.content = std::move(text);
    return result;
}

XmlReader XmlReader::Create(const String& path)
{
    auto text = std::make_unique<std::string>();
    if (!TryReadFile(path, *text))
    {
        throw Io::NotExistException(Io::NotExistException::defaultMessage, path);
    }
    return CreateFromContent(std::move(text), path, nullptr);
}

XmlReader XmlReader::Create(const String& path, const String& schemaPath)
{
    XmlReader result = Create(path);
    result.EnableValidation(schemaPath);
    return result;
}

bool XmlReader::TryCreate(const String& path, XmlReader& target)
{
    auto text = std::make_unique<std::string>();
    if (!TryReadFile(path, *text))
    {
        return false;
    }
    target = CreateFromContent(std::move(text), path, nullptr);
    return true;
}

XmlReader XmlReader::CreateForString(const String& xml)
{
    if (xml.size() > static_cast<std::size_t>(INT_MAX))
    {
        throw XmlException("Cannot create XML reader: String to large");
    }
    return CreateFromContent(std::make_unique<std::string>(xml.GetStdString()), String(), "UTF-8");
}

void XmlReader::EnableValidation(const String& schemaPath)
{
    if (xmlTextReaderSchemaValidate(this->reader, schemaPath.CStr()) != 0)
    {
        throw XmlException("setting up xmlValidation for xsdFile {0} failed", schemaPath);
    }
}

void XmlReader::CheckForValidationException() const
{
    if (this->errorHandler != nullptr && this->errorHandler->ValidityErrorCatched())
    {
        throw XmlValidationException("XML validation failed: {0}", this->errorHandler->GetLastMessage());
    }
}

bool XmlReader::Read()
{
    const int result = xmlTextReaderRead(this->reader);
    if (result < 0)
    {
        throw XmlException("Read failed: xmlTextReaderRead failed");
    }
    // Only a reader made outside the factories can get here with one.
    if (result == 1 && xmlTextReaderNodeType(this->reader) == NodeTypeDocumentType)
    {
        this->ThrowWithLocation(documentTypeMessage);
    }
    if (this->throwOnValidityError)
    {
        this->CheckForValidationException();
    }
    return result == 1;
}

int XmlReader::GetCurrentNodeType() const
{
    const int type = xmlTextReaderNodeType(this->reader);
    if (type < 0)
    {
        throw XmlException("getCurrentNodeType failed");
    }
    return type >= 18 ? 0 : type;
}

bool XmlReader::IsEmptyElement() const
{
    const int result = xmlTextReaderIsEmptyElement(this->reader);
    if (result < 0)
    {
        throw XmlException("xmlTextReaderIsEmptyElement failed");
    }
    return result == 1;
}

int XmlReader::GetCurrentDepth() const
{
    const int depth = xmlTextReaderDepth(this->reader);
    if (depth < 0)
    {
        throw XmlException("xmlTextReaderDepth failed");
    }
    return depth;
}

int XmlReader::ReaderState() const
{
    const int state = xmlTextReaderReadState(this->reader);
    if (state < 0)
    {
        throw XmlException("xmlTextReaderReadState failed");
    }
    return state;
}

bool XmlReader::MoveToElement()
{
    const int result = xmlTextReaderMoveToElement(this->reader);
    if (result < 0)
    {
        throw XmlException("MoveToElement failed");
    }
    if (this->throwOnValidityError)
    {
        this->CheckForValidationException();
    }
    return result == 1;
}

int XmlReader::MoveToContent()
{
    for (;;)
    {
        const int type = this->GetCurrentNodeType();
        switch (type)
        {
        case NodeTypeElement:
        case NodeTypeText:
        case NodeTypeCData:
        case NodeTypeEntityReference:
        case NodeTypeEndElement:
        case NodeTypeEndEntity:
            return type;
        case NodeTypeAttribute:
            this->MoveToElement();
            return this->GetCurrentNodeType();
        default:
            if (!this->Read())
            {
                return this->GetCurrentNodeType();
            }
            break;
        }
    }
}

int XmlReader::GetLineNumber() const
{
    const xmlNodePtr node = xmlTextReaderCurrentNode(this->reader);
    if (node == nullptr)
    {
        return 0;
    }
    return static_cast<int>(xmlGetLineNo(node));
}

String XmlReader::GetElementLocalName() const
{
    const xmlChar* name = xmlTextReaderConstLocalName(this->reader);
    return name != nullptr ? String(reinterpret_cast<const char*>(name)) : String();
}

String XmlReader::ReadElementContent() const
{
    const AttributeValue text(xmlTextReaderReadString(this->reader));
    return text ? String(reinterpret_cast<const char*>(text.get())) : String();
}

bool XmlReader::TryReadStartElement(const char* name)
{
    if (this->startElementRead)
    {
        if (this->IsEmptyElement())
        {
            return false;
        }
        if (!this->Read())
        {
            this->lastError = "ReadStartElement failed: end of file reached";
            return false;
        }
    }
    if (this->MoveToContent() != NodeTypeElement)
    {
        this->lastError = String("ReadStartElement failed: current element is not an start element ")
            + (name != nullptr ? name : "");
        return false;
    }
    if (name != nullptr)
    {
        const xmlChar* localName = xmlTextReaderConstLocalName(this->reader);
        if (localName == nullptr)
        {
            this->lastError = "ReadStartElement failed: xmlTextReaderName failed";
            return false;
        }
        const char* found = reinterpret_cast<const char*>(localName);
        if (std::strcmp(found, name) != 0)
        {
            this->lastError = String("ReadStartElement failed: current element name '") + found + "' is not '" + name
                + "'";
            return false;
        }
    }
    this->startElementRead = true;
    return true;
}

void XmlReader::ReadStartElement(const char* name)
{
    if (!this->TryReadStartElement(name))
    {
        throw XmlException("{}", this->lastError);
    }
}

bool XmlReader::TryReadStartElement(String& name, bool evaluateCondition)
{
    for (;;)
    {
        if (!this->TryReadStartElement(nullptr))
        {
            name.clear();
            return false;
        }
        if (evaluateCondition)
        {
            String condition;
            if (this->TryGetAttributeValue("condition", condition)
                && !Configuration::PlaceholderExpression().ResolveCondition(condition))
            {
                this->SkipElement();
                this->startElementRead = false;
                continue;
            }
        }
        name = this->GetElementLocalName();
        return true;
    }
}

bool XmlReader::TryReadEndElement()
{
    if (!this->IsEmptyElement())
    {
        int type = this->GetCurrentNodeType();
        while (type != NodeTypeEndElement)
        {
            if (!this->Read())
            {
                this->lastError = "ReadEndElement failed: end of file reached";
                return false;
            }
            type = this->GetCurrentNodeType();
            if (type == NodeTypeElement)
            {
                this->lastError = "xml element found when expecting an end element first";
                return false;
            }
        }
    }
    this->Read();
    this->startElementRead = false;
    return true;
}

void XmlReader::ReadEndElement()
{
    if (!this->TryReadEndElement())
    {
        this->ThrowWithLocation(this->lastError);
    }
}

bool XmlReader::SkipElement()
{
    this->MoveToElement();
    if (this->GetCurrentNodeType() == NodeTypeElement && !this->IsEmptyElement())
    {
        const int depth = this->GetCurrentDepth();
        bool more = false;
        do
        {
            more = this->Read();
        } while (more && this->GetCurrentDepth() > depth);
        if (this->GetCurrentNodeType() != NodeTypeEndElement)
        {
            return false;
        }
    }
    return this->Read();
}

bool XmlReader::SkipElementContent()
{
    this->MoveToElement();
    if (this->GetCurrentNodeType() != NodeTypeElement)
    {
        return false;
    }
    if (this->IsEmptyElement())
    {
        return true;
    }
    const int depth = this->GetCurrentDepth();
    bool more = false;
    do
    {
        more = this->Read();
    } while (more && this->GetCurrentDepth() > depth);
    return true;
}

bool XmlReader::ReadToFollowing(const String& name)
{
    while (this->Read())
    {
        if (this->GetCurrentNodeType() == NodeTypeElement && this->GetElementLocalName() == name)
        {
            return true;
        }
    }
    return false;
}

bool XmlReader::ReadToDescendant(const String& name)
{
    this->MoveToElement();
    if (this->IsEmptyElement())
    {
        return false;
    }
    const int depth = this->GetCurrentDepth();
    while (this->Read() && this->GetCurrentDepth() > depth)
    {
        if (this->GetCurrentNodeType() == NodeTypeElement && this->GetElementLocalName() == name)
        {
            return true;
        }
    }
    return false;
}

bool XmlReader::ReadToNextSibling(const String& name)
{
    for (;;)
    {
        if (!this->Skip())
        {
            return false;
        }
        const int type = this->GetCurrentNodeType();
        if (type == NodeTypeElement && this->GetElementLocalName() == name)
        {
            return true;
        }
        if (type == NodeTypeEndElement)
        {
            return false;
        }
    }
}

xmlChar* XmlReader::GetAttributeValueInternal(const char* name) const
{
    AttributeValue value(xmlTextReaderGetAttribute(this->reader, reinterpret_cast<const xmlChar*>(name)));
    if (this->throwOnValidityError)
    {
        this->CheckForValidationException();
    }
    return value.release();
}

void XmlReader::FreeInternalAttributeValue(xmlChar* value) noexcept
{
    if (value != nullptr)
    {
        xmlFree(value);
    }
}

void XmlReader::ThrowWithLocation(const String& message) const
{
    throw XmlException(XmlException::fileLineMessage, message, this->fileName, this->GetLineNumber());
}

namespace
{

// A decimal integer: an optional sign and one or more digits, nothing else,
// within the signed 32-bit range.
bool TryParseInt32(const std::string& text, std::int64_t& value)
{
    std::size_t index = 0;
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
    {
        negative = text.front() == '-';
        index = 1;
    }
    if (index == text.size())
    {
        return false;
    }
    std::int64_t magnitude = 0;
    for (; index < text.size(); ++index)
    {
        const char c = text[index];
        if (c < '0' || c > '9')
        {
            return false;
        }
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > std::int64_t{INT32_MAX} + 1)
        {
            return false;
        }
    }
    if (!negative && magnitude > INT32_MAX)
    {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

const char* XmlReader::SmallIntegerFailure(
    const std::string& text, std::int64_t minimum, std::int64_t maximum, std::int64_t& value)
{
    if (!TryParseInt32(text, value))
    {
        return "bad lexical cast: source type value could not be interpreted as target";
    }
    if (value > maximum)
    {
        return "bad numeric conversion: positive overflow";
    }
    if (value < minimum)
    {
        return "bad numeric conversion: negative overflow";
    }
    return nullptr;
}

template <>
bool XmlReader::TryGetAttributeValue<String>(const char* name, String& value) const
{
    const AttributeValue text(this->GetAttributeValueInternal(name));
    if (!text)
    {
        return false;
    }
    value = reinterpret_cast<const char*>(text.get());
    return true;
}

template <>
bool XmlReader::TryGetAttributeValue<bool>(const char* name, bool& value) const
{
    const AttributeValue text(this->GetAttributeValueInternal(name));
    if (!text)
    {
        return false;
    }
    const std::string_view textValue(reinterpret_cast<const char*>(text.get()));
    if (textValue == "true" || textValue == "1")
    {
        value = true;
    }
    else if (textValue == "false" || textValue == "0")
    {
        value = false;
    }
    else
    {
        throw XmlException("wrong boolean value for attribute {0}", name);
    }
    return true;
}

template <>
bool XmlReader::TryGetAttributeValue<std::uint8_t>(const char* name, std::uint8_t& value) const
{
    const AttributeValue text(this->GetAttributeValueInternal(name));
    if (!text)
    {
        return false;
    }
    const std::string textValue(reinterpret_cast<const char*>(text.get()));
    std::int64_t converted = 0;
    if (const char* reason = SmallIntegerFailure(textValue, 0, UINT8_MAX, converted))
    {
        this->ThrowWithLocation(String::Format("Cannot convert '{}' to uint8: {}", textValue, reason));
    }
    value = static_cast<std::uint8_t>(converted);
    return true;
}

template <>
bool XmlReader::TryGetAttributeValue<std::int8_t>(const char* name, std::int8_t& value) const
{
    const AttributeValue text(this->GetAttributeValueInternal(name));
    if (!text)
    {
        return false;
    }
    const std::string textValue(reinterpret_cast<const char*>(text.get()));
    std::int64_t converted = 0;
    if (const char* reason = SmallIntegerFailure(textValue, INT8_MIN, INT8_MAX, converted))
    {
        this->ThrowWithLocation(String::Format("Cannot convert '{}' to int8: {}", textValue, reason));
    }
    value = static_cast<std::int8_t>(converted);
    return true;
}

template <>
bool XmlReader::TryGetAttributeValue<Chrono::Duration>(const char* name, Chrono::Duration& value) const
{
    const AttributeValue text(this->GetAttributeValueInternal(name));
    if (!text)
    {
        return false;
    }
    return Chrono::Duration::TryParse(reinterpret_cast<const char*>(text.get()), value);
}

} // namespace Kiv::System::Commons::Xml
