#pragma once

namespace Kiv::System::Commons::Json
{

class JsonReader;
class JsonWriter;
class JsonSerializationContext;

// Everything that a JSON document reads and writes. ReadJson is called with
// the document's root already entered and reads the members it knows;
// WriteJson is called with the root object already started and writes its
// members. Both report failures by raising exceptions.
class IJsonSerializable
{
public:
    virtual ~IJsonSerializable() = default;

    virtual void ReadJson(JsonReader& reader, JsonSerializationContext& context) = 0;
    virtual void WriteJson(JsonWriter& writer, JsonSerializationContext& context) = 0;
};

} // namespace Kiv::System::Commons::Json
