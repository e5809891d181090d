#include "Kiv/System/Commons/Json/Internal/JsonReaderNodeAdapterRoot.hpp"

namespace Kiv::System::Commons::Json::Internal
{

JsonReaderNodeAdapterRoot::JsonReaderNodeAdapterRoot(const rapidjson::Value& root) : JsonReaderNodeAdapterObject(root)
{
}

} // namespace Kiv::System::Commons::Json::Internal
