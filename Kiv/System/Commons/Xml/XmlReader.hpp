#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Commons/Chrono/Duration.hpp"
#include "Kiv/System/Commons/Xml/LibXmlErrorHandler.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

#include <boost/lexical_cast.hpp>
#include <libxml/xmlreader.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

namespace Kiv::System::Commons::Xml
{

// The forward-only pull reader of settings and configuration documents, over
// one libxml2 text reader. On top of libxml2's nodes it keeps an element
// protocol: the caller of a ReadXml takes the element's start tag, ReadXml
// loops TryReadStartElement (name, true) over the children and closes each
// child with ReadEndElement, and the caller closes the element.
//
// Documents are outside input. A reader never touches the network (files are
// opened here, not by libxml2, and external entities are not loaded), and a
// document with a document type declaration is refused with XmlException when
// the reader is created, before libxml2 can expand any entity it declares.
//
// A reader belongs to one thread at a time.
class XmlReader
{
public:
    // Node types of the libxml2 text reader.
    static constexpr int NodeTypeElement = 1;
    static constexpr int NodeTypeAttribute = 2;
    static constexpr int NodeTypeText = 3;
    static constexpr int NodeTypeCData = 4;
    static constexpr int NodeTypeEntityReference = 5;
    static constexpr int NodeTypeDocumentType = 10;
    static constexpr int NodeTypeEndElement = 15;
    static constexpr int NodeTypeEndEntity = 16;

    // No libxml2 reader; the target of TryCreate.
    XmlReader();
    // Takes ownership of the libxml2 reader. Prefer the factories: a reader
    // made elsewhere has not been checked for a document type declaration.
    explicit XmlReader(xmlTextReaderPtr textReader);
    XmlReader(XmlReader&& other) noexcept;
    XmlReader& operator=(XmlReader&& other) noexcept;
    ~XmlReader();

    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Io::NotExistException "'{0}' does not exist." when the file cannot be read.
    static XmlReader Create(const Kiv::BasicString<char>& path);
    static XmlReader Create(const Kiv::BasicString<char>& path, const Kiv::BasicString<char>& schemaPath);
    // False, without an exception, when the file cannot be read; a document
    // type declaration still raises XmlException.
    static bool TryCreate(const Kiv::BasicString<char>& path, XmlReader& reader);
    // A reader over a copy of the text, read as UTF-8.
    static XmlReader CreateForString(const Kiv::BasicString<char>& xml);

    void EnableValidation(const Kiv::BasicString<char>& schemaPath);
    void EnableValidationException() noexcept { this->throwOnValidityError = true; }
    void DisableValidationException() noexcept { this->throwOnValidityError = false; }
    // XmlValidationException when a validity error has been counted.
    void CheckForValidationException() const;

public: // navigation
    bool Read();
    int GetCurrentNodeType() const;
    bool IsEmptyElement() const;
    int GetCurrentDepth() const;
    int ReaderState() const;
    bool MoveToElement();
    int MoveToContent();
    int GetLineNumber() const;
    Kiv::BasicString<char> GetElementLocalName() const;
    Kiv::BasicString<char> ReadElementContent() const;
    // The content converted strictly to T; XmlException with the file and line
    // when it does not convert.
    template <class T>
    T ReadElementContent() const;

public: // element protocol
    // Null name: any element.
    bool TryReadStartElement(const char* name);
    void ReadStartElement(const char* name);
    // With evaluateCondition, children whose "condition" is false are skipped
    // whole; the ArgumentException of a condition that cannot be evaluated
    // passes to the caller.
    bool TryReadStartElement(Kiv::BasicString<char>& name, bool evaluateCondition);
    bool TryReadEndElement();
    void ReadEndElement();
    bool SkipElement();
    bool Skip() { return this->SkipElement(); }
    bool SkipElementContent();
    bool ReadToFollowing(const Kiv::BasicString<char>& name);
    bool ReadToDescendant(const Kiv::BasicString<char>& name);
    bool ReadToNextSibling(const Kiv::BasicString<char>& name);

public: // attributes
    // The value of the current element's attribute, or null when absent; to be
    // released with FreeInternalAttributeValue.
    xmlChar* GetAttributeValueInternal(const char* name) const;
    static void FreeInternalAttributeValue(xmlChar* value) noexcept;

    // False, with value unchanged, when the attribute is absent; the converted
    // value otherwise, or XmlException when it does not convert.
    template <class T>
    bool TryGetAttributeValue(const char* name, T& value) const;
    // The mandatory form: XmlException when the attribute is absent.
    template <class T>
    T GetAttributeValue(const char* name) const;

public:
    const Kiv::BasicString<char>& GetFileName() const noexcept { return this->fileName; }
    const Kiv::BasicString<char>& GetLastError() const noexcept { return this->lastError; }
    // Null in a moved-from reader.
    const XmlErrorHandler* GetErrorHandler() const noexcept { return this->errorHandler.get(); }

private:
    struct AttributeValueDeleter
    {
        void operator()(xmlChar* value) const noexcept { FreeInternalAttributeValue(value); }
    };
    using AttributeValue = std::unique_ptr<xmlChar, AttributeValueDeleter>;

    static XmlReader CreateFromContent(std::unique_ptr<std::string> content, const Kiv::BasicString<char>& fileName,
        const char* encoding);
    static bool TryReadFile(const Kiv::BasicString<char>& path, std::string& content);

    // XmlException with the message followed by " (file:line)".
    [[noreturn]] void ThrowWithLocation(const Kiv::BasicString<char>& message) const;

public:
    // Whole text to T as the generic attribute conversion does it, 8-bit
    // integers as numbers like the 8-bit attributes (not as characters); on
    // failure the reason is the conversion's text. TIC values convert the same
    // way.
    template <class T>
    static bool TryConvert(const std::string& text, T& value, std::string& reason);

private:
    // A decimal integer in [minimum, maximum]: null, or the reason it is not.
    static const char* SmallIntegerFailure(
        const std::string& text, std::int64_t minimum, std::int64_t maximum, std::int64_t& value);

private:
    Kiv::BasicString<char> fileName;
    xmlTextReaderPtr reader = nullptr;
    std::unique_ptr<LibXmlErrorHandler> errorHandler;
    bool throwOnValidityError = false;
    Kiv::BasicString<char> lastError;
    bool startElementRead = false;
    // The document a factory-made reader parses: libxml2 reads it in place,
    // so it lives, at a fixed address, as long as the libxml2 reader.
    std::unique_ptr<std::string> content;
};

template <>
bool XmlReader::TryGetAttributeValue<Kiv::BasicString<char>>(const char* name, Kiv::BasicString<char>& value) const;
template <>
bool XmlReader::TryGetAttributeValue<bool>(const char* name, bool& value) const;
template <>
bool XmlReader::TryGetAttributeValue<std::uint8_t>(const char* name, std::uint8_t& value) const;
template <>
bool XmlReader::TryGetAttributeValue<std::int8_t>(const char* name, std::int8_t& value) const;
// No exception: a text that does not parse also gives false.
template <>
bool XmlReader::TryGetAttributeValue<Chrono::Duration>(const char* name, Chrono::Duration& value) const;

template <class T>
bool XmlReader::TryConvert(const std::string& text, T& value, std::string& reason)
{
    if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>)
    {
        std::int64_t converted = 0;
        if (const char* failure =
                SmallIntegerFailure(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), converted))
        {
            reason = failure;
            return false;
        }
        value = static_cast<T>(converted);
        return true;
    }
    else
    {
        // lexical_cast reads "-1" as an unsigned type's largest value.
        if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
        {
            if (!text.empty() && text.front() == '-')
            {
                reason = "bad numeric conversion: negative overflow";
                return false;
            }
        }
        try
        {
            value = boost::lexical_cast<T>(text);
            return true;
        }
        catch (const boost::bad_lexical_cast& e)
        {
            reason = e.what();
            return false;
        }
    }
}

template <class T>
bool XmlReader::TryGetAttributeValue(const char* name, T& value) const
{
    const AttributeValue text(this->GetAttributeValueInternal(name));
    if (!text)
    {
        return false;
    }
    const std::string textValue(reinterpret_cast<const char*>(text.get()));
    T converted{};
    std::string reason;
    if (!TryConvert(textValue, converted, reason))
    {
        throw XmlException("Cast of attribute {0} to {1} failed value: {2}", name, Kiv::TypeName<T>().GetName(),
            textValue);
    }
    value = std::move(converted);
    return true;
}

template <class T>
T XmlReader::GetAttributeValue(const char* name) const
{
    T value{};
    if (!this->TryGetAttributeValue(name, value))
    {
        throw XmlException("GetAttributeValue failed for mandatory attribute: {0} elementName: {1}", name,
            this->GetElementLocalName());
    }
    return value;
}

template <class T>
T XmlReader::ReadElementContent() const
{
    const Kiv::BasicString<char> text = this->ReadElementContent();
    if constexpr (std::is_same_v<T, Kiv::BasicString<char>>)
    {
        return text;
    }
    else
    {
        T value{};
        std::string reason;
        if (!TryConvert(text.GetStdString(), value, reason))
        {
            this->ThrowWithLocation(
                Kiv::BasicString<char>::Format("Cannot convert '{}' to {}: {}", text, Kiv::TypeName<T>().GetName(), reason));
        }
        return value;
    }
}

} // namespace Kiv::System::Commons::Xml
