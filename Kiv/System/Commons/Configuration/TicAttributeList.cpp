#include "Kiv/System/Commons/Configuration/TicAttributeList.hpp"

#include "Kiv/System/Commons/Configuration/TicSerializationContext.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"

namespace Kiv::System::Commons::Configuration
{

TicAttributeList::TicAttributeList(bool ignoreUnknownAttributes)
    : ignoreUnknownAttributes(ignoreUnknownAttributes)
{
}

void TicAttributeList::Add(const String& name, ReaderFunction reader, std::shared_ptr<void> target)
{
    this->items[name] = Item{reader, std::move(target), false};
}

void TicAttributeList::ReadTic(TicReader& reader, TicSerializationContext& context)
{
    TicNodeType nodeType = TicNodeType::None;
    if (!reader.TryReadStartTicNode(nodeType) || nodeType != TicNodeType::AttributeList)
    {
        throw XmlException("Invalid Tic file format: missing StartTicAttributeList tag '<{0}>'.",
            TicReader::GetNodeName(TicNodeType::AttributeList));
    }
    String name;
    String errorText;
    while (reader.TryReadStartTicAttribute(String(), name, errorText))
    {
        const auto found = this->items.find(name);
        if (found != this->items.end())
        {
            found->second.reader(found->second.target.get(), reader);
            found->second.isRead = true;
        }
        else if (!this->ignoreUnknownAttributes)
        {
            throw XmlException(XmlException::fileLineMessage,
                String::Format("Invalid TIC attribute '{0}' occurs", name), reader.GetFileName(),
                reader.GetLineNumber());
        }
        else
        {
            String value;
            if (!reader.TryReadTicAttributeContent(value, errorText))
            {
                throw XmlException("{0}", errorText);
            }
            Diagnostics::Logging::LogFormat(context.log, Diagnostics::Logging::LogLevel::Debug,
                "Skipping none relevant attribute: {0}", name);
        }
        if (!reader.TryReadEndTicNode(TicNodeType::Attribute))
        {
            throw XmlException("Invalid Tic file format: missing EndTicAttribute tag '</{0}>'.",
                TicReader::GetNodeName(TicNodeType::Attribute));
        }
    }
    if (!reader.TryReadEndTicNode(TicNodeType::AttributeList))
    {
        throw XmlException("Invalid Tic file format: missing EndTicAttributeList tag '</{0}>'.",
            TicReader::GetNodeName(TicNodeType::AttributeList));
    }
}

bool TicAttributeList::HasReadAllAttributes() const
{
    for (const auto& [name, item] : this->items)
    {
        if (!item.isRead)
        {
            return false;
        }
    }
    return true;
}

void TicAttributeList::GetUnreadAttributes(std::list<String>& names)
{
    for (const auto& [name, item] : this->items)
    {
        if (!item.isRead)
        {
            names.push_back(name);
        }
    }
}

} // namespace Kiv::System::Commons::Configuration
