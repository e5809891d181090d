#include "Kiv/System/Commons/Json/Internal/JsonError.hpp"

namespace Kiv::System::Commons::Json::Internal
{

JsonError::JsonError(const String& text) : errorText(text)
{
}

void JsonError::SetErrorText(const String& text)
{
    this->errorText = text;
}

String JsonError::GetErrorText() const
{
    return this->errorText;
}

void JsonError::ClearErrorText() noexcept
{
    this->errorText.clear();
}

} // namespace Kiv::System::Commons::Json::Internal
