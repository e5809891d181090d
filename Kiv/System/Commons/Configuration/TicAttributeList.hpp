#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Commons/Configuration/ITicSerializable.hpp"
#include "Kiv/System/Commons/Configuration/TicReader.hpp"
#include "Kiv/System/Commons/XmlException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace Kiv::System::Commons::Configuration
{

// Reads the attribute list ("AL") of a TIC element into properties that its
// owner registered beforehand, and tells afterwards which of them the file
// did not supply.
class TicAttributeList : public ITicSerializable
{
public:
    // Reads the attribute's content into the target; called right after the
    // attribute's start, it leaves the reader before the attribute's end.
    using ReaderFunction = void (*)(void* target, TicReader& reader);

    struct Item
    {
        ReaderFunction reader = nullptr;
        std::shared_ptr<void> target;
        bool isRead = false;
    };

    explicit TicAttributeList(bool ignoreUnknownAttributes);
    ~TicAttributeList() override = default;

    // Registers a property; a name registered again replaces the earlier one.
    void Add(const Kiv::BasicString<char>& name, ReaderFunction reader, std::shared_ptr<void> target);
    // Registers a property read from one value node with ReadValue<T>.
    template <class T>
    void Add(const Kiv::BasicString<char>& name, std::shared_ptr<T> target)
    {
        this->Add(name, &ReadValue<T>, std::static_pointer_cast<void>(std::move(target)));
    }

    void ReadTic(TicReader& reader, TicSerializationContext& context) override;
    bool HasReadAllAttributes() const;
    // Appends the names not supplied by the file, in ascending order.
    void GetUnreadAttributes(std::list<Kiv::BasicString<char>>& names);

    // The reader function of a value node converted to T (a text is taken as
    // it stands, an 8-bit integer as a number). A value that does not convert,
    // and a leading "-" on an unsigned type, throw XmlException "Cast of TIC
    // attribute value to {0} failed value: {1}".
    template <class T>
    static void ReadValue(void* target, TicReader& reader);

private:
    std::map<Kiv::BasicString<char>, Item> items;
    bool ignoreUnknownAttributes;
};

template <class T>
void TicAttributeList::ReadValue(void* target, TicReader& reader)
{
    Kiv::BasicString<char> text;
    Kiv::BasicString<char> errorText;
    if (!reader.TryReadTicAttributeContent(text, errorText))
    {
        throw XmlException("{0}", errorText);
    }
    if constexpr (std::is_same_v<T, Kiv::BasicString<char>>)
    {
        *static_cast<T*>(target) = text;
    }
    else
    {
        // The conversion of XML element content: strict, a leading "-" on an
        // unsigned type refused, 8-bit integers read as numbers.
        T value{};
        std::string reason;
        if (!Xml::XmlReader::TryConvert(text.GetStdString(), value, reason))
        {
            throw XmlException(
                "Cast of TIC attribute value to {0} failed value: {1}", Kiv::TypeName<T>().GetName(), text);
        }
        *static_cast<T*>(target) = value;
    }
}

} // namespace Kiv::System::Commons::Configuration
