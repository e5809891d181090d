#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Xml
{

// What libxml2 reported while one reader was used: the number of parser and
// validity errors (never reset) and the text of the last message of any
// severity.
class XmlErrorHandler
{
public:
    bool ParserErrorCatched() const noexcept { return this->parserErrorCount != 0; }
    bool ValidityErrorCatched() const noexcept { return this->validityErrorCount != 0; }

    std::int32_t GetParserErrorCount() const noexcept { return this->parserErrorCount; }
    std::int32_t GetValidityErrorCount() const noexcept { return this->validityErrorCount; }
    const Kiv::BasicString<char>& GetLastMessage() const noexcept { return this->lastMessage; }

protected:
    std::int32_t parserErrorCount = 0;
    std::int32_t validityErrorCount = 0;
    Kiv::BasicString<char> lastMessage;
};

} // namespace Kiv::System::Commons::Xml
