#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Commons::Json::Internal
{

// The text of the last recorded failure of a reader or a value. A success
// never clears it; each recorded failure overwrites it.
class JsonError
{
public:
    JsonError() = default;
    explicit JsonError(const String& text);

    void SetErrorText(const String& text);
    String GetErrorText() const;
    void ClearErrorText() noexcept;

private:
    String errorText;
};

} // namespace Kiv::System::Commons::Json::Internal
