#include "Kiv/System/Commons/Configuration/TicReader.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

namespace Kiv::System::Commons::Configuration
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;

const std::map<String, TicNodeType> TicReader::ticNameNodeTypes = {{"A", TicNodeType::Attribute},
    {"E", TicNodeType::Element}, {"AL", TicNodeType::AttributeList}, {"EL", TicNodeType::ElementList},
    {"V", TicNodeType::AttributeValue}, {"Arc", TicNodeType::Arc}};

const std::map<TicNodeType, String> TicReader::ticNodeTypeNames = {{TicNodeType::Attribute, "A"},
    {TicNodeType::Element, "E"}, {TicNodeType::AttributeList, "AL"}, {TicNodeType::ElementList, "EL"},
    {TicNodeType::AttributeValue, "V"}, {TicNodeType::Arc, "Arc"}};

const String TicReader::ticElementNameAttributeName = "n";
const String TicReader::ticAttributeNameAttributeName = "n";

String TicReader::GetNodeName(TicNodeType type)
{
    const auto found = ticNodeTypeNames.find(type);
    return found != ticNodeTypeNames.end() ? found->second : String();
}

TicReader::TicReader(const String& path)
    : Xml::XmlReader(Xml::XmlReader::Create(path))
{
}

TicReader::TicReader(TicReader&& other) noexcept
    : Xml::XmlReader(std::move(other))
{
}

TicReader::TicReader(Xml::XmlReader&& reader)
    : Xml::XmlReader(std::move(reader))
{
}

TicReader TicReader::CreateForString(const String& xml)
{
    return TicReader(Xml::XmlReader::CreateForString(xml));
}

bool TicReader::TryReadStartTicNode(TicNodeType& nodeType)
{
    nodeType = TicNodeType::None;
    if (!this->TryReadStartElement(nullptr))
    {
        return false;
    }
    const auto found = ticNameNodeTypes.find(this->GetElementLocalName());
    if (found == ticNameNodeTypes.end())
    {
        return false;
    }
    nodeType = found->second;
    return true;
}

void TicReader::ReadStartTicNode(TicNodeType& nodeType)
{
    if (!this->TryReadStartTicNode(nodeType))
    {
        throw XmlException("Invalid Tic file format: unknown element name '{0}' occurs", this->GetElementLocalName());
    }
}

bool TicReader::TryReadEndTicNode(TicNodeType)
{
    return this->TryReadEndElement();
}

void TicReader::ReadEndTicNode(TicNodeType nodeType)
{
    if (!this->TryReadEndTicNode(nodeType))
    {
        throw XmlException("Invalid Tic file format: start TIC element '{0}' does not match end TIC element {1}",
            GetNodeName(nodeType), this->GetElementLocalName());
    }
}

bool TicReader::TryReadStartTicElement(const String& expectedName, String& name, String& errorText)
{
    name.clear();
    errorText.clear();
    TicNodeType nodeType = TicNodeType::None;
    if (!this->TryReadStartTicNode(nodeType))
    {
        errorText = "TryReadStartTicElement: current node is not a Start TIC node";
        LogFormat(log, LogLevel::Trace, "{0}", errorText);
        return false;
    }
    if (nodeType != TicNodeType::Element)
    {
        errorText = String::Format(
            "Invalid Tic file format: current node is not a StartTicElement '<{0}>' but a '<{1}>' TIC node'",
            GetNodeName(TicNodeType::Element), GetNodeName(nodeType));
    }
    else if (!this->TryGetAttributeValue(ticElementNameAttributeName.CStr(), name))
    {
        errorText = "Invalid Tic file format: current StartTicElement is invalid: missing name attribute ''";
    }
    else if (expectedName.empty() || expectedName == name)
    {
        return true;
    }
    else
    {
        errorText = String::Format(
            "Invalid Tic file format: current StartTicElement '<{0}>' has invalid name '{1}' but not '{2}'",
            GetNodeName(TicNodeType::Element), name, expectedName);
    }
    LogFormat(log, LogLevel::Error, "{0}", errorText);
    return false;
}

bool TicReader::TryReadStartTicAttribute(const String& expectedName, String& name, String& errorText)
{
    name.clear();
    errorText.clear();
    TicNodeType nodeType = TicNodeType::None;
    if (!this->TryReadStartTicNode(nodeType))
    {
        errorText = "Invalid Tic file format: current node is not a Start TIC Attribute";
        return false;
    }
    if (nodeType != TicNodeType::Attribute)
    {
        errorText = String::Format(
            "Invalid Tic file format: current node is not a StartTicAttribute '<{0}>' but a '<{1}>' TIC node'",
            GetNodeName(TicNodeType::Attribute), GetNodeName(nodeType));
        return false;
    }
    if (!this->TryGetAttributeValue(ticAttributeNameAttributeName.CStr(), name))
    {
        errorText = "Invalid Tic file format: current StartTicAttribute is invalid: missing name attribute ''";
        return false;
    }
    if (expectedName.empty() || expectedName == name)
    {
        return true;
    }
    errorText = String::Format(
        "Invalid Tic file format: current StartTicAttribute '<{0}>' has invalid name '{1}' but not '{2}'",
        GetNodeName(TicNodeType::Attribute), name, expectedName);
    return false;
}

bool TicReader::TryReadTicAttributeContent(String& value, String& errorText)
{
    TicNodeType nodeType = TicNodeType::None;
    if (!this->TryReadStartTicNode(nodeType))
    {
        errorText = "Invalid Tic file format: current node is not a Start TIC node";
        LogFormat(log, LogLevel::Error, "{0}", errorText);
        return false;
    }
    if (nodeType != TicNodeType::AttributeValue)
    {
        errorText = String::Format(
            "Invalid Tic file format: current node is not a StartTicAttributeValue '<{0}>' but a '<{1}>' TIC node'",
            GetNodeName(TicNodeType::AttributeValue), GetNodeName(nodeType));
        LogFormat(log, LogLevel::Error, "{0}", errorText);
        return false;
    }
    value = this->ReadElementContent();
    return this->TryReadEndTicNode(TicNodeType::AttributeValue);
}

void TicReader::SkipTicAttributeList()
{
    String name;
    String errorText;
    while (this->TryReadStartTicAttribute(String(), name, errorText))
    {
        String value;
        if (!this->TryReadTicAttributeContent(value, errorText))
        {
            throw XmlException("{0}", errorText);
        }
        if (!this->TryReadEndTicNode(TicNodeType::Attribute))
        {
            throw XmlException("Invalid Tic file format: missing EndTicAttribute tag '</{0}>'.",
                GetNodeName(TicNodeType::Attribute));
        }
    }
}

void TicReader::SkipTicElementList()
{
    this->Skip();
}

} // namespace Kiv::System::Commons::Configuration
