#include "Kiv/System/Commons/Json/Internal/JsonReaderNodeAdapterObject.hpp"

#include <cstring>

namespace Kiv::System::Commons::Json::Internal
{

JsonReaderNodeAdapterObject::JsonReaderNodeAdapterObject(const rapidjson::Value& object)
    : object(object), current(object.MemberBegin()), saved(object.MemberEnd())
{
}

const rapidjson::Value* JsonReaderNodeAdapterObject::GetValue() const
{
    return this->current != this->object.MemberEnd() ? &this->current->value : nullptr;
}

const rapidjson::Value* JsonReaderNodeAdapterObject::Find(const String& name) const
{
    // Names are compared up to the first NUL of the request, length first.
    const char* const requested = name.c_str();
    const std::size_t length = std::strlen(requested);
    for (auto member = this->object.MemberBegin(); member != this->object.MemberEnd(); ++member)
    {
        if (member->name.GetStringLength() == length &&
            std::memcmp(member->name.GetString(), requested, length) == 0)
        {
            return &member->value;
        }
    }
    return nullptr;
}

const char* JsonReaderNodeAdapterObject::GetName() const
{
    return this->current != this->object.MemberEnd() ? this->current->name.GetString() : nullptr;
}

bool JsonReaderNodeAdapterObject::NextElement()
{
    if (this->object.MemberBegin() == this->object.MemberEnd())
    {
        return false;
    }
    if (this->firstElementPending)
    {
        this->firstElementPending = false;
        return true;
    }
    // Past the end the cursor stays where it is.
    if (this->current == this->object.MemberEnd())
    {
        return false;
    }
    ++this->current;
    return this->current != this->object.MemberEnd();
}

void JsonReaderNodeAdapterObject::SwitchToFirstElement()
{
    this->current = this->object.MemberBegin();
    this->firstElementPending = true;
}

void JsonReaderNodeAdapterObject::SaveElementPosition()
{
    this->saved = this->current;
}

void JsonReaderNodeAdapterObject::RestoreElementPosition()
{
    this->current = this->saved;
    if (this->current == this->object.MemberBegin())
    {
        this->firstElementPending = true;
    }
    this->saved = this->object.MemberEnd();
}

} // namespace Kiv::System::Commons::Json::Internal
