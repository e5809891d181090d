#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"

#include "Kiv/System/Commons/Configuration/ConfigurationSettings.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/Xml/Internal/PathConfinement.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

#include <algorithm>
#include <utility>

namespace Kiv::System::Commons::Xml
{

namespace
{

using String = Kiv::BasicString<char>;
using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;

template <class Container>
bool Contains(const Container& files, const String& path)
{
    return std::any_of(
        files.begin(), files.end(), [&path](const String& file) { return Io::Path::AreEqual(file, path); });
}

} // namespace

MultiXmlConfigDocument::MultiXmlConfigDocument(const String& name, IXmlSerializable& root)
    : XmlConfigDocument(name, root)
{
}

MultiXmlConfigDocument::~MultiXmlConfigDocument() = default;

bool MultiXmlConfigDocument::ContainsFile(const std::deque<String>& files, const String& path)
{
    return Contains(files, path);
}

bool MultiXmlConfigDocument::ContainsFile(const std::list<String>& files, const String& path)
{
    return Contains(files, path);
}

void MultiXmlConfigDocument::AddFile(const String& path)
{
    // Absolute, so that a file named relative to the working directory and
    // the same file named by an include are one.
    const String file = this->includeRoot.empty() ? Internal::PathConfinement::MakeAbsolute(path)
                                                  : Internal::PathConfinement::Confine(path, this->includeRoot);
    if (ContainsFile(this->pendingFiles, file) || ContainsFile(this->readFiles, file))
    {
        LogFormat(LogLevel::Trace, "Omitting include file '{}': file was already read", file);
        return;
    }
    LogFormat(LogLevel::Trace, "Adding include file: {}", file);
    this->pendingFiles.push_back(file);
}

void MultiXmlConfigDocument::ReadDocument(XmlReader& reader)
{
    // The reader the load opened is used for its own file, so that file is
    // read once; a reader over a text is read first, like a main file.
    bool readerUnused = true;
    if (reader.GetFileName().empty())
    {
        XmlConfigDocument text(*this, this->GetRoot());
        text.ReadFile(String(), reader);
        readerUnused = false;
    }
    else
    {
        this->AddFile(this->GetFileName());
    }
    while (!this->pendingFiles.empty())
    {
        const String file = std::move(this->pendingFiles.front());
        this->pendingFiles.pop_front();
        if (ContainsFile(this->readFiles, file))
        {
            continue;
        }
        // Depth first: what this file includes comes before what was queued.
        std::deque<String> queued;
        queued.swap(this->pendingFiles);
        XmlConfigDocument perFile(*this, this->GetRoot());
        if (readerUnused && Io::Path::AreEqual(file, reader.GetFileName()))
        {
            readerUnused = false;
            perFile.ReadFile(file, reader);
        }
        else
        {
            try
            {
                perFile.Load(file);
            }
            catch (...)
            {
                // The queue stays whole for whoever inspects it after a failure.
                this->pendingFiles.insert(this->pendingFiles.end(), queued.begin(), queued.end());
                throw;
            }
        }
        this->pendingFiles.insert(this->pendingFiles.end(), queued.begin(), queued.end());
        this->readFiles.push_back(file);
    }
}

bool MultiXmlConfigDocument::TryReadPendingFiles(String& errorText)
{
    while (!this->pendingFiles.empty())
    {
        // The file stays at the front while it is read, so that it is known
        // to AddFile when it includes itself.
        const String file = this->pendingFiles.front();
        XmlConfigDocument perFile(*this, this->GetRoot());
        if (!perFile.TryLoad(file))
        {
            errorText = String::Format("Could not load XML file: {0}", file);
            return false;
        }
        this->readFiles.push_back(file);
        this->pendingFiles.pop_front();
    }
    return true;
}

bool MultiXmlConfigDocument::TryLoad(const String& path, String& errorText)
{
    this->SetFileName(path);
    this->AddFile(path);
    return this->TryReadPendingFiles(errorText);
}

bool MultiXmlConfigDocument::TryLoad(const String& path)
{
    String errorText;
    if (!this->TryLoad(path, errorText))
    {
        LogFormat(LogLevel::Debug, "{}", errorText);
        return false;
    }
    return true;
}

bool MultiXmlConfigDocument::TryLoad(const Configuration::ConfigurationSettings& settings, String& errorText)
{
    const String& path = settings.GetPath();
    if (!path.empty())
    {
        this->SetFileName(path);
        if (Io::File::Exists(path))
        {
            this->AddFile(path);
        }
    }
    for (const String& include : settings.GetIncludes())
    {
        XmlSerializationContext::ResolveWildcards(include, *this);
    }
    return this->TryReadPendingFiles(errorText);
}

bool MultiXmlConfigDocument::TryLoad(const Configuration::ConfigurationSettings& settings)
{
    String errorText;
    if (!this->TryLoad(settings, errorText))
    {
        LogFormat(LogLevel::Debug, "{}", errorText);
        return false;
    }
    return true;
}

void MultiXmlConfigDocument::Load(const Configuration::ConfigurationSettings& settings)
{
    String errorText;
    if (!this->TryLoad(settings, errorText))
    {
        throw InvalidConfigException("{}", errorText);
    }
}

} // namespace Kiv::System::Commons::Xml
