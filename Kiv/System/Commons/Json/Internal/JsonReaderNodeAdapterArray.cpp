#include "Kiv/System/Commons/Json/Internal/JsonReaderNodeAdapterArray.hpp"

namespace Kiv::System::Commons::Json::Internal
{

JsonReaderNodeAdapterArray::JsonReaderNodeAdapterArray(const rapidjson::Value& array) : array(array)
{
}

const rapidjson::Value* JsonReaderNodeAdapterArray::GetValue() const
{
    return &this->array;
}

const rapidjson::Value* JsonReaderNodeAdapterArray::Find(const String&) const
{
    return nullptr;
}

const char* JsonReaderNodeAdapterArray::GetName() const
{
    return nullptr;
}

const rapidjson::Value* JsonReaderNodeAdapterArray::GetItem() const
{
    return this->index < this->array.Size() ? &this->array[this->index] : nullptr;
}

bool JsonReaderNodeAdapterArray::NextElement()
{
    const std::uint32_t size = this->array.Size();
    if (size == 0)
    {
        return false;
    }
    if (this->firstElementPending)
    {
        this->firstElementPending = false;
        return true;
    }
    // Past the end the cursor stays where it is.
    if (this->index >= size)
    {
        return false;
    }
    ++this->index;
    return this->index < size;
}

void JsonReaderNodeAdapterArray::SwitchToFirstElement()
{
    this->index = 0;
    this->firstElementPending = true;
}

void JsonReaderNodeAdapterArray::SaveElementPosition()
{
    this->saved = this->index;
}

void JsonReaderNodeAdapterArray::RestoreElementPosition()
{
    this->index = this->saved;
    if (this->index == 0)
    {
        this->firstElementPending = true;
    }
    this->saved = 0;
}

} // namespace Kiv::System::Commons::Json::Internal
