#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/TicNodeType.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"

#include <map>

namespace Kiv::System::Commons::Configuration
{

// The XML reader of TIC files: it knows the node vocabulary (elements "E",
// attributes "A" with their values "V", the lists "AL" and "EL", links "Arc")
// and their nesting, not what the names mean. Node names are compared
// exactly, by local name.
//
// The Try operations report format errors by returning false with a text;
// they do not roll back a start they have consumed.
class TicReader : public Xml::XmlReader, private Diagnostics::Logging::Loggable<TicReader>
{
public:
    static const std::map<Kiv::BasicString<char>, TicNodeType> ticNameNodeTypes;
    static const std::map<TicNodeType, Kiv::BasicString<char>> ticNodeTypeNames;
    static const Kiv::BasicString<char> ticElementNameAttributeName;
    static const Kiv::BasicString<char> ticAttributeNameAttributeName;

    // The node name of the type; empty for a type without one.
    static Kiv::BasicString<char> GetNodeName(TicNodeType type);

    explicit TicReader(const Kiv::BasicString<char>& path);
    TicReader(TicReader&& other) noexcept;
    // For documents held in memory; fileName is what error texts name.
    static TicReader CreateForString(const Kiv::BasicString<char>& xml);

    bool TryReadStartTicNode(TicNodeType& nodeType);
    void ReadStartTicNode(TicNodeType& nodeType);
    bool TryReadEndTicNode(TicNodeType nodeType);
    void ReadEndTicNode(TicNodeType nodeType);
    bool TryReadStartTicElement(const Kiv::BasicString<char>& expectedName, Kiv::BasicString<char>& name,
        Kiv::BasicString<char>& errorText);
    bool TryReadStartTicAttribute(const Kiv::BasicString<char>& expectedName, Kiv::BasicString<char>& name,
        Kiv::BasicString<char>& errorText);
    bool TryReadTicAttributeContent(Kiv::BasicString<char>& value, Kiv::BasicString<char>& errorText);
    void SkipTicAttributeList();
    void SkipTicElementList();

private:
    explicit TicReader(Xml::XmlReader&& reader);
};

} // namespace Kiv::System::Commons::Configuration
