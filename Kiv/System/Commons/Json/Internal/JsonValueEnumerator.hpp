#pragma once

#include "Kiv/Enumerator.hpp"
#include "Kiv/System/Commons/Json/JsonValue.hpp"

namespace Kiv::System::Commons::Json
{
class JsonReader;
}

namespace Kiv::System::Commons::Json::Internal
{

// Walks the members of the reader's current node and fetches each one's value
// by its name (so of two members with one name, both yield the first one's
// value). Construction saves the node's cursor and rewinds it; a walk run to
// its end restores the cursor, a walk abandoned early leaves it where it
// stopped. An array node yields nothing.
class JsonValueEnumerator final : public Kiv::Enumerator<const JsonValue&>
{
public:
    // JsonException "nothing was read, filename {0}" when no node is entered.
    explicit JsonValueEnumerator(JsonReader& reader);

    bool MoveNext() override;

private:
    JsonReader& reader;
};

} // namespace Kiv::System::Commons::Json::Internal
