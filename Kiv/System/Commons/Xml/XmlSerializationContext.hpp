#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/BasicVersion.hpp"
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"

namespace Kiv::System::Commons::Xml
{

class MultiXmlConfigDocument;
class XmlConfigDocument;
class XmlReader;
class XmlWriter;

// What a configuration document hands, beside the reader or writer, to every
// ReadXml and WriteXml of one file: the document, the file's schema version,
// path resolution relative to the file, the collection of include files and
// the treatment of unknown and missing elements. An unknown element is an
// error in a file of the document's own schema version (or an older one) and
// only a warning in a file written for a newer schema.
//
// A context lives on the stack of one load or save of one file.
class XmlSerializationContext
{
public:
    static constexpr const char* IncludesXmlName = "Includes";
    static constexpr const char* IncludeXmlName = "Include";

    XmlSerializationContext(XmlConfigDocument& document, Kiv::BasicVersion version);
    ~XmlSerializationContext();

    XmlSerializationContext(const XmlSerializationContext&) = delete;
    XmlSerializationContext& operator=(const XmlSerializationContext&) = delete;

    // The root element's "schemaVersion" ("1.0" when absent) becomes the
    // context's version; a text that is no version raises the Kiv::Exception
    // of BasicVersion::Parse.
    void ReadDocumentContext(XmlReader& reader);
    // Writes "schemaVersion" unless the version is empty.
    void WriteDocumentContext(XmlWriter& writer) const;

    // Placeholders resolved; a value that does not begin with a placeholder
    // and is relative is taken relative to the document's folder. Nothing is
    // normalised and nothing is confined.
    Kiv::BasicString<char> ResolvePath(const char* value) const;
    // As above, for callers whose paths must stay inside a folder: the result
    // is normalised and must lie at or below root, else
    // Io::InvalidPathException.
    Kiv::BasicString<char> ResolvePath(const char* value, const Kiv::BasicString<char>& root) const;
    Kiv::BasicString<char> ResolveRelativePath(const Kiv::BasicString<char>& path) const;

    // The file, or the entries a wildcard path matches, joins the files of the
    // multi-file document; NotSupportedException for a single-file document.
    void AddIncludeFile(const Kiv::BasicString<char>& path);
    void ResolveWildcards(const Kiv::BasicString<char>& path);
    // Every entry of the path's folder whose name matches the path's last
    // element ("*" and "?" allowed there only), files and folders alike, not
    // recursive; a missing folder adds nothing.
    static void ResolveWildcards(const Kiv::BasicString<char>& path, MultiXmlConfigDocument& multiDocument);

    // Reads the "Include" children of an "Includes" element whose start tag
    // the reader has taken; the caller finishes the element.
    void ReadIncludesElement(XmlReader& reader);

    // XmlException "Invalid XML element '{0}' detected." with file and line,
    // unless the file's schema is newer than the document's: then a warning is
    // logged and the caller skips the element.
    void InvalidXmlElementOccurs(XmlReader& reader, const char* elementName);
    // Always XmlException "Missing XML element '{0}'." with file and line.
    [[noreturn]] void MissingXmlElementOccurs(XmlReader& reader, const char* elementName);

    XmlConfigDocument& GetDocument() const noexcept { return this->document; }
    const Kiv::BasicVersion& GetVersion() const noexcept { return this->version; }

private:
    MultiXmlConfigDocument& GetMultiDocument() const;

private:
    XmlConfigDocument& document;
    Kiv::BasicVersion version;
    Configuration::PlaceholderExpression placeholders;
};

} // namespace Kiv::System::Commons::Xml
