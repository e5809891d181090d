#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"

#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Io/AccessDeniedException.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlBuffer.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

#include <sys/stat.h>

#include <cstdint>
#include <vector>

namespace Kiv::System::Commons::Xml
{

namespace
{

using String = Kiv::BasicString<char>;

const Kiv::BasicVersion& DocumentVersion()
{
    static const Kiv::BasicVersion version(1, 0, 0, 0);
    return version;
}

// Devices and pipes cannot be replaced by a rename; they are written in
// place, with every failure reported all the same.
bool IsSpecialFile(const String& path)
{
    struct stat status;
    return ::stat(path.CStr(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

void WriteFile(const String& path, const String& text, bool sync)
{
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    if (IsSpecialFile(path))
    {
        Io::File::WriteAll(path, bytes, sync);
    }
    else
    {
        Io::File::WriteAllAtomic(path, bytes, sync);
    }
}

} // namespace

XmlConfigDocument::XmlConfigDocument(const String& name, IXmlSerializable& root)
    : root(root), name(name), version(DocumentVersion())
{
}

XmlConfigDocument::XmlConfigDocument(MultiXmlConfigDocument& multiDocument, IXmlSerializable& root)
    : multiDocument(&multiDocument), root(root), name(multiDocument.GetName()), version(DocumentVersion())
{
}

XmlConfigDocument::~XmlConfigDocument() = default;

bool XmlConfigDocument::TryLoad(const String& path)
{
    const String absolute = Io::Path::IsRelative(path) ? Io::Path::Combine(Io::Directory::GetCurrent(), path) : path;
    this->fileName = Io::Path::GetCanonicalPath(absolute);
    XmlReader reader;
    if (!XmlReader::TryCreate(this->fileName, reader))
    {
        return false;
    }
    this->ReadDocument(reader);
    return true;
}

void XmlConfigDocument::Load(const String& path)
{
    if (!XmlConfigDocument::TryLoad(path))
    {
        throw Io::NotExistException(Io::NotExistException::defaultMessage, path);
    }
}

void XmlConfigDocument::LoadString(const String& xml)
{
    XmlReader reader = XmlReader::CreateForString(xml);
    this->ReadDocument(reader);
}

void XmlConfigDocument::ReadDocument(XmlReader& reader)
{
    XmlSerializationContext context(*this, DocumentVersion());
    try
    {
        reader.ReadStartElement(this->name.CStr());
        context.ReadDocumentContext(reader);
        if (!reader.IsEmptyElement())
        {
            this->root.ReadXml(reader, context);
        }
        reader.ReadEndElement();
    }
    catch (const XmlException& e)
    {
        throw InvalidConfigException(this->fileName, e);
    }
}

void XmlConfigDocument::ReadFile(const String& path, XmlReader& reader)
{
    this->fileName = path;
    this->ReadDocument(reader);
}

String XmlConfigDocument::Serialize(const Kiv::BasicVersion& documentVersion)
{
    XmlBuffer buffer;
    try
    {
        XmlWriter writer(buffer, true, "UTF-8");
        XmlSerializationContext context(*this, documentVersion);
        writer.WriteStartDocument();
        writer.WriteStartElement(this->name.CStr());
        context.WriteDocumentContext(writer);
        this->root.WriteXml(writer, context);
        writer.WriteEndElement();
        writer.WriteEndDocument();
    }
    catch (const Kiv::Exception& e)
    {
        throw XmlException(String::Format("Failed to write XML document '{0}': {1}", this->fileName, e.ToString()), e);
    }
    return buffer.GetContents();
}

void XmlConfigDocument::Save(const String& path, bool sync, const Kiv::BasicVersion& documentVersion)
{
    const String folder = Io::Path::GetDirectoryName(path);
    if (!folder.empty() && !Io::Directory::Exists(folder))
    {
        Io::Directory::Create(folder);
    }
    this->fileName = path;
    const String text = this->Serialize(documentVersion);
    try
    {
        WriteFile(path, text, sync);
    }
    catch (const Io::AccessDeniedException& e)
    {
        throw XmlException(String::Format("Failed to open xml file for writing: {0}", path), e);
    }
    catch (const Io::InvalidPathException& e)
    {
        throw XmlException(String::Format("Failed to open xml file for writing: {0}", path), e);
    }
    catch (const Io::NotExistException& e)
    {
        throw XmlException(String::Format("Failed to open xml file for writing: {0}", path), e);
    }
    catch (const Kiv::Exception& e)
    {
        // Writing, closing, renaming or flushing failed: the old file stays.
        throw XmlException(String::Format("Failed to write XML document '{0}': {1}", path, e.ToString()), e);
    }
}

void XmlConfigDocument::Save(const String& path, bool sync)
{
    this->Save(path, sync, DocumentVersion());
}

void XmlConfigDocument::Save(const String& path)
{
    this->Save(path, true);
}

void XmlConfigDocument::Save(const char* path)
{
    this->Save(String(path != nullptr ? path : ""), true);
}

void XmlConfigDocument::Save(bool sync)
{
    if (this->fileName.empty())
    {
        throw XmlException("Document filename was not set ");
    }
    this->Save(String(this->fileName), sync);
}

} // namespace Kiv::System::Commons::Xml
