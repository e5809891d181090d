#pragma once

#include "Kiv/System/Commons/Json/Internal/JsonReaderNodeAdapter.hpp"

namespace Kiv::System::Commons::Json::Internal
{

// An entered object: an object member, or one item of an array of objects.
// The cursor walks the members in document order.
class JsonReaderNodeAdapterObject : public JsonReaderNodeAdapter
{
public:
    // object must be a JSON object and outlive the adapter.
    explicit JsonReaderNodeAdapterObject(const rapidjson::Value& object);

    const rapidjson::Value* GetValue() const override;
    const rapidjson::Value* Find(const String& name) const override;
    const char* GetName() const override;
    bool NextElement() override;
    void SwitchToFirstElement() override;
    void SaveElementPosition() override;
    void RestoreElementPosition() override;

private:
    using MemberIterator = rapidjson::Value::ConstMemberIterator;

    const rapidjson::Value& object;
    MemberIterator current;
    MemberIterator saved;
    bool firstElementPending = true;
};

} // namespace Kiv::System::Commons::Json::Internal
