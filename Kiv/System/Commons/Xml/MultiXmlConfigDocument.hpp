#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"

#include <deque>
#include <list>

namespace Kiv::System::Commons::Configuration
{
class ConfigurationSettings;
}

namespace Kiv::System::Commons::Xml
{

// A configuration read from several files into one object: the main file,
// the files its "Includes" name, the files those include in turn, and the
// files of a ConfigurationSettings. Every file is read once: paths are
// compared absolute and normalised, and a file met again (./a and a, two
// files that include each other) is omitted.
//
// Load reads depth first (a file's includes right after it); TryLoad reads
// breadth first (includes join the end of the queue). The lists are kept
// across loads: a second load skips every file read before.
//
// With an include root set, every file the document reads must lie at or
// below that folder; one that does not (an include climbing out through
// "..", an absolute path elsewhere) stops the load with
// Io::InvalidPathException.
class MultiXmlConfigDocument : public XmlConfigDocument
{
public:
    MultiXmlConfigDocument(const Kiv::BasicString<char>& name, IXmlSerializable& root);
    ~MultiXmlConfigDocument() override;

    using XmlConfigDocument::Load;

    void ReadDocument(XmlReader& reader) override;

    // Queues the file unless it is queued or read already.
    void AddFile(const Kiv::BasicString<char>& path);

    static bool ContainsFile(const std::deque<Kiv::BasicString<char>>& files, const Kiv::BasicString<char>& path);
    static bool ContainsFile(const std::list<Kiv::BasicString<char>>& files, const Kiv::BasicString<char>& path);

    // False with "Could not load XML file: {0}" when a file cannot be opened;
    // the form without error text logs it at Debug.
    bool TryLoad(const Kiv::BasicString<char>& path, Kiv::BasicString<char>& errorText);
    bool TryLoad(const Kiv::BasicString<char>& path);
    // The settings' own path when that file exists, then the entries its
    // include paths match.
    bool TryLoad(const Configuration::ConfigurationSettings& settings, Kiv::BasicString<char>& errorText);
    bool TryLoad(const Configuration::ConfigurationSettings& settings);
    // InvalidConfigException with the error text.
    void Load(const Configuration::ConfigurationSettings& settings);

    // Empty (the default) confines nothing.
    void SetIncludeRoot(const Kiv::BasicString<char>& folder) { this->includeRoot = folder; }
    const Kiv::BasicString<char>& GetIncludeRoot() const noexcept { return this->includeRoot; }

    const std::deque<Kiv::BasicString<char>>& GetPendingFiles() const noexcept { return this->pendingFiles; }
    const std::list<Kiv::BasicString<char>>& GetReadFiles() const noexcept { return this->readFiles; }

private:
    bool TryReadPendingFiles(Kiv::BasicString<char>& errorText);

private:
    std::deque<Kiv::BasicString<char>> pendingFiles;
    std::list<Kiv::BasicString<char>> readFiles;
    Kiv::BasicString<char> includeRoot;
};

} // namespace Kiv::System::Commons::Xml
