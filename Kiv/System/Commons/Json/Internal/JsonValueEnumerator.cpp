#include "Kiv/System/Commons/Json/Internal/JsonValueEnumerator.hpp"

#include "Kiv/System/Commons/Json/JsonReader.hpp"
#include "Kiv/System/Commons/Json/JsonReaderImpl.hpp"

namespace Kiv::System::Commons::Json::Internal
{

JsonValueEnumerator::JsonValueEnumerator(JsonReader& reader) : reader(reader)
{
    const auto node = this->reader.GetImpl().GetTopNode();
    node->SaveElementPosition();
    node->SwitchToFirstElement();
}

bool JsonValueEnumerator::MoveNext()
{
    const auto node = this->reader.GetImpl().GetTopNode();
    const char* const name = node->NextElement() ? node->GetName() : nullptr;
    if (name == nullptr)
    {
        node->RestoreElementPosition();
        return false;
    }
    this->current = this->reader.GetValue(name);
    return true;
}

} // namespace Kiv::System::Commons::Json::Internal
