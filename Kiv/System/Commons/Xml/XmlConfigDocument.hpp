#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/BasicVersion.hpp"

namespace Kiv::System::Commons::Xml
{

class IXmlSerializable;
class MultiXmlConfigDocument;
class XmlReader;

// A settings or configuration file: an XML document whose root element is
// named after the document class and carries "schemaVersion", bound to the
// object that receives its content.
//
// Loading: an XML error of the file (of the reader or of a ReadXml) becomes
// InvalidConfigException "The configuration '{0}' is not valid." with the
// file and the XmlException inside; other exceptions pass unchanged. A failed
// load leaves the object filled with what was read before the failure.
//
// Saving replaces the file atomically: the document is complete in memory,
// then written to a temporary file in the same folder and renamed over the
// path, so a failure (a full disk among them) raises and leaves the old file
// as it was.
//
// A document belongs to one thread at a time.
class XmlConfigDocument
{
public:
    XmlConfigDocument(const Kiv::BasicString<char>& name, IXmlSerializable& root);
    // A per-file document of a multi-file document: the includes it meets go
    // to that document.
    XmlConfigDocument(MultiXmlConfigDocument& multiDocument, IXmlSerializable& root);
    virtual ~XmlConfigDocument();

    XmlConfigDocument(const XmlConfigDocument&) = delete;
    XmlConfigDocument& operator=(const XmlConfigDocument&) = delete;

    // False, with nothing changed but the file name, when the file cannot be
    // opened. The file name becomes the absolute, normalised path.
    bool TryLoad(const Kiv::BasicString<char>& path);
    // Io::NotExistException with the path as passed when it cannot be opened.
    void Load(const Kiv::BasicString<char>& path);
    // Reads the document from the text; the file name stays.
    void LoadString(const Kiv::BasicString<char>& xml);
    virtual void ReadDocument(XmlReader& reader);

    // Creates the folder when missing, writes the XML declaration, the root
    // element with "schemaVersion" (none for an empty version) and the
    // content, indented by one blank per level. With sync the file and its
    // folder are flushed to storage.
    void Save(const Kiv::BasicString<char>& path, bool sync, const Kiv::BasicVersion& version);
    // Version 1.0.0.0.
    void Save(const Kiv::BasicString<char>& path, bool sync);
    void Save(const Kiv::BasicString<char>& path);
    // Keeps a literal path from being taken for the sync flag.
    void Save(const char* path);
    // To the file of the last load or save; XmlException "Document filename
    // was not set " when there is none.
    void Save(bool sync);

    const Kiv::BasicString<char>& GetName() const noexcept { return this->name; }
    const Kiv::BasicString<char>& GetFileName() const noexcept { return this->fileName; }
    const Kiv::BasicVersion& GetVersion() const noexcept { return this->version; }
    // Null unless this is a per-file document of a multi-file document.
    MultiXmlConfigDocument* GetMultiDocument() const noexcept { return this->multiDocument; }
    IXmlSerializable& GetRoot() const noexcept { return this->root; }

protected:
    // The object's own file name, for the multi-file document.
    void SetFileName(const Kiv::BasicString<char>& path) { this->fileName = path; }

private:
    friend class MultiXmlConfigDocument;

    // Writes the document into bytes; every failure as XmlException "Failed
    // to write XML document '{0}': {1}".
    Kiv::BasicString<char> Serialize(const Kiv::BasicVersion& version);
    // Reads from a reader already opened for the file.
    void ReadFile(const Kiv::BasicString<char>& path, XmlReader& reader);

private:
    MultiXmlConfigDocument* multiDocument = nullptr;
    IXmlSerializable& root;
    Kiv::BasicString<char> name;
    Kiv::BasicString<char> fileName;
    Kiv::BasicVersion version;
};

} // namespace Kiv::System::Commons::Xml
