#pragma once

#include "Kiv/System/Commons/Json/Internal/JsonReaderNodeAdapterObject.hpp"

namespace Kiv::System::Commons::Json::Internal
{

// The entered root object of a document; it walks like any other object.
class JsonReaderNodeAdapterRoot final : public JsonReaderNodeAdapterObject
{
public:
    // root must be the document's root and a JSON object.
    explicit JsonReaderNodeAdapterRoot(const rapidjson::Value& root);
};

} // namespace Kiv::System::Commons::Json::Internal
