// Feeds arbitrary bytes to the TIC reader as a document and walks it the way
// the configuration readers do: elements, attribute lists, links, skipping.
// Logging is off so the run stays quiet.
#include "Kiv/AppDomain.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Configuration/TicAttributeList.hpp"
#include "Kiv/System/Commons/Configuration/TicLinksConfiguration.hpp"
#include "Kiv/System/Commons/Configuration/TicReader.hpp"
#include "Kiv/System/Commons/Configuration/TicSerializationContext.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace
{

using Kiv::String;
using namespace Kiv::System::Commons::Configuration;

constexpr int maxSteps = 10000;

void EnsureRuntime()
{
    static const bool ready = [] {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        }
        using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
        using Kiv::System::Commons::Diagnostics::Logging::LogManager;
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
        LogManager::Create(LogLevel::Off, nullptr, false, nullptr);
        return true;
    }();
    (void)ready;
}

void Walk(const String& text, const std::function<void(TicReader&, TicSerializationContext&)>& body)
{
    try
    {
        TicReader reader = TicReader::CreateForString(text);
        TicSerializationContext context(reader);
        context.documentPath = "fuzz.tic";
        reader.ReadStartElement("TIC");
        context.ReadDocumentContext(reader);
        body(reader, context);
    }
    catch (const Kiv::Exception&)
    {
    }
}

// Elements with their attribute lists and element lists, recursively as the
// fieldbus readers go, bounded by the step count.
void ReadElements(TicReader& reader, TicSerializationContext& context, int& steps, int depth)
{
    String name;
    String error;
    while (++steps < maxSteps && depth < 64 && reader.TryReadStartTicElement(String(), name, error))
    {
        TicAttributeList attributes(true);
        auto number = std::make_shared<std::uint32_t>();
        auto label = std::make_shared<String>();
        attributes.Add("Id", number);
        attributes.Add("Name", label);
        attributes.ReadTic(reader, context);
        std::list<String> unread;
        attributes.GetUnreadAttributes(unread);
        Kiv::System::Commons::Configuration::TicNodeType type = TicNodeType::None;
        if (reader.TryReadStartTicNode(type) && type == TicNodeType::ElementList)
        {
            ReadElements(reader, context, steps, depth + 1);
            reader.ReadEndTicNode(TicNodeType::ElementList);
        }
        reader.ReadEndTicNode(TicNodeType::Element);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureRuntime();
    const String text(std::string(reinterpret_cast<const char*>(data), size));
    Walk(text, [](TicReader& reader, TicSerializationContext& context) {
        int steps = 0;
        ReadElements(reader, context, steps, 0);
    });
    Walk(text, [](TicReader& reader, TicSerializationContext& context) {
        TicLinksConfiguration links;
        links.ReadTic(reader, context);
        reader.ReadEndElement();
    });
    Walk(text, [](TicReader& reader, TicSerializationContext&) {
        String value;
        String error;
        for (int steps = 0; steps < maxSteps; ++steps)
        {
            TicNodeType type = TicNodeType::None;
            if (!reader.TryReadStartTicNode(type))
            {
                break;
            }
            if (type == TicNodeType::AttributeList)
            {
                reader.SkipTicAttributeList();
            }
            else if (type == TicNodeType::Attribute)
            {
                reader.TryReadTicAttributeContent(value, error);
            }
            else if (type == TicNodeType::ElementList)
            {
                reader.SkipTicElementList();
            }
        }
    });
    return 0;
}
