#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/Xml/Internal/PathConfinement.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

#include <memory>
#include <utility>

namespace Kiv::System::Commons::Xml
{

namespace
{

using String = Kiv::BasicString<char>;
using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;

constexpr const char* notSupportedMessage = "This operation is not supported by class XmlConfigDocument, use "
                                            "MultiXmlConfigDocument to support Includes mechanism";

bool IsEmpty(const Kiv::BasicVersion& version)
{
    return version.GetName().empty() && version.GetMajor() == 0 && version.GetMinor() == 0 &&
           version.GetPatch() == 0 && version.GetBuild() == 0;
}

bool HasWildcard(const String& path)
{
    return path.find_first_of("*?") != String::npos;
}

} // namespace

XmlSerializationContext::XmlSerializationContext(XmlConfigDocument& document, Kiv::BasicVersion version)
    : document(document), version(std::move(version))
{
}

XmlSerializationContext::~XmlSerializationContext() = default;

void XmlSerializationContext::ReadDocumentContext(XmlReader& reader)
{
    String text("1.0");
    reader.TryGetAttributeValue("schemaVersion", text);
    this->version = Kiv::BasicVersion::Parse(text);
}

void XmlSerializationContext::WriteDocumentContext(XmlWriter& writer) const
{
    if (!IsEmpty(this->version))
    {
        writer.SetAttributeValue("schemaVersion", this->version.ToString());
    }
}

String XmlSerializationContext::ResolvePath(const char* value) const
{
    const String written(value != nullptr ? value : "");
    String resolved = this->placeholders.Resolve(written);
    // A path that begins with a placeholder is what the variable makes it,
    // absolute or not.
    if (written.empty() || written.front() == '$')
    {
        return resolved;
    }
    return this->ResolveRelativePath(resolved);
}

String XmlSerializationContext::ResolvePath(const char* value, const String& root) const
{
    return Internal::PathConfinement::Confine(this->ResolvePath(value), root);
}

String XmlSerializationContext::ResolveRelativePath(const String& path) const
{
    if (path.empty() || path.front() == '$' || !Io::Path::IsRelative(path))
    {
        return path;
    }
    String folder = Io::Path::GetDirectoryName(this->document.GetFileName());
    if (Io::Path::IsRelative(folder))
    {
        folder = Io::Path::Combine(Io::Directory::GetCurrent(), folder);
    }
    return Io::Path::Combine(folder, path);
}

MultiXmlConfigDocument& XmlSerializationContext::GetMultiDocument() const
{
    MultiXmlConfigDocument* multiDocument = this->document.GetMultiDocument();
    if (multiDocument == nullptr)
    {
        throw NotSupportedException(notSupportedMessage);
    }
    return *multiDocument;
}

void XmlSerializationContext::AddIncludeFile(const String& path)
{
    MultiXmlConfigDocument& multiDocument = this->GetMultiDocument();
    const String resolved = this->ResolvePath(path.CStr());
    if (HasWildcard(resolved))
    {
        ResolveWildcards(resolved, multiDocument);
    }
    else
    {
        multiDocument.AddFile(resolved);
    }
}

void XmlSerializationContext::ResolveWildcards(const String& path)
{
    ResolveWildcards(path, this->GetMultiDocument());
}

void XmlSerializationContext::ResolveWildcards(const String& path, MultiXmlConfigDocument& multiDocument)
{
    const String folder = Io::Path::GetDirectoryName(path);
    const String pattern = Io::Path::GetFileName(path);
    if (!Io::Directory::Exists(folder))
    {
        LogFormat(LogLevel::Debug, "Cannot resolve path '{0}': Directory does not exist.", path);
        return;
    }
    const std::shared_ptr<Io::Directory::StringEnumerator> entries =
        Io::Directory::GetSearchEnumerator(folder, pattern.CStr(), false, true, true);
    while (entries->MoveNext())
    {
        multiDocument.AddFile(entries->GetCurrent());
    }
}

void XmlSerializationContext::ReadIncludesElement(XmlReader& reader)
{
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name != IncludeXmlName)
        {
            this->InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        else
        {
            String path;
            if (!reader.TryGetAttributeValue("path", path))
            {
                throw XmlException("GetAttributeValue failed for mandatory attribute: {0} elementName: {1}", "path",
                    reader.GetElementLocalName());
            }
            this->AddIncludeFile(path);
        }
        reader.ReadEndElement();
    }
}

void XmlSerializationContext::InvalidXmlElementOccurs(XmlReader& reader, const char* elementName)
{
    const String name(elementName != nullptr ? elementName : "");
    if (this->document.GetVersion() < this->version)
    {
        if (Diagnostics::Logging::LogManager::IsCreated())
        {
            LogFormat(LogLevel::Warning, "Unknown XML element '{0}' occurs at ({1}:{2})", name, reader.GetFileName(),
                reader.GetLineNumber());
        }
        return;
    }
    throw XmlException(XmlException::fileLineMessage,
        String::Format("Invalid XML element '{0}' detected.", name), reader.GetFileName(), reader.GetLineNumber());
}

void XmlSerializationContext::MissingXmlElementOccurs(XmlReader& reader, const char* elementName)
{
    const String name(elementName != nullptr ? elementName : "");
    throw XmlException(XmlException::fileLineMessage, String::Format("Missing XML element '{0}'.", name),
        reader.GetFileName(), reader.GetLineNumber());
}

} // namespace Kiv::System::Commons::Xml
