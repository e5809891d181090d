#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Xml::Tests
{

// The content of the test documents: every "Item" is recorded as
// "<file name>:<value>", "Includes" go to the context, anything else is
// unknown. Written back, each recorded value becomes an "Item" with a
// nested "Note".
class RecordingContent : public IXmlSerializable
{
public:
    void ReadXml(XmlReader& reader, XmlSerializationContext& context) override
    {
        String name;
        while (reader.TryReadStartElement(name, true))
        {
            if (name == "Item")
            {
                const String file = std::filesystem::path(reader.GetFileName().GetStdString()).filename().string();
                this->items.push_back(file.GetStdString() + ":" +
                                      reader.GetAttributeValue<String>("value").GetStdString());
                // What an item holds is not looked at.
                reader.SkipElementContent();
            }
            else if (name == XmlSerializationContext::IncludesXmlName)
            {
                context.ReadIncludesElement(reader);
            }
            else
            {
                context.InvalidXmlElementOccurs(reader, name.CStr());
                reader.SkipElementContent();
            }
            reader.ReadEndElement();
        }
    }

    void WriteXml(XmlWriter& writer, XmlSerializationContext&) override
    {
        for (const std::string& item : this->items)
        {
            writer.WriteStartElement("Item");
            writer.SetAttributeValue("value", String(item));
            writer.WriteStartElement("Note");
            writer.WriteEndElement();
            writer.WriteEndElement();
        }
    }

    std::vector<std::string> items;
};

// A log manager at Trace with a recorder, a service factory and a temporary
// folder (absolute and without links, as the documents name their files).
class XmlConfigTest : public Diagnostics::Logging::Tests::LogManagerTestBase
{
protected:
    void SetUp() override
    {
        LogManagerTestBase::SetUp();
        this->folder = std::filesystem::canonical(this->folder);
        Diagnostics::Logging::LogManager::Create(Diagnostics::Logging::LogLevel::Trace, nullptr, false, nullptr);
        this->recorder = AddRecorder();
    }

    String At(const std::string& name) const
    {
        return String((this->folder / name).string());
    }

    String Write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = this->folder / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return String(path.string());
    }

    // A document "Doc" with the given content below its root.
    String WriteDocument(const std::string& name, const std::string& content, const std::string& rootAttributes = "")
    {
        return this->Write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Doc" + rootAttributes + ">\n" + content +
                                     "</Doc>\n");
    }

    // The names in a folder below the test's folder, sorted.
    std::vector<std::string> ListFolder(const std::string& name) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(this->folder / name))
        {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    bool WasLogged(const std::string& message) const
    {
        for (const std::string& logged : this->recorder->GetMessages())
        {
            if (logged == message)
            {
                return true;
            }
        }
        return false;
    }

    Recorder recorder;
};

// The exception of type E that the call raises; fails the test when it
// raises none or another one.
template <class E>
E CatchFrom(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const E& e)
    {
        return e;
    }
    catch (...)
    {
        try
        {
            throw;
        }
        catch (const Kiv::Exception& e)
        {
            ADD_FAILURE() << "unexpected exception: " << e.ToString();
        }
        catch (...)
        {
            ADD_FAILURE() << "unexpected exception";
        }
        throw;
    }
    ADD_FAILURE() << "no exception";
    throw std::runtime_error("no exception");
}

} // namespace Kiv::System::Commons::Xml::Tests
