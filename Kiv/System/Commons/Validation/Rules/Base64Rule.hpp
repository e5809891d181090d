#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/EnumDictionary.hpp"
#include "Kiv/System/Commons/Validation/RuleBase.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Validation::Rules
{

enum class Base64Type : std::int32_t
{
    // Plain Base64 text.
    None = 0,
    // One PEM block.
    Pem = 1,
    // One or more PEM blocks.
    PemChain = 2,
};

const Kiv::EnumDictionary<Base64Type>& GetEnumDictionary(Base64Type);

KIV_ENUM_STREAM_OPERATORS(Base64Type)

// Checks Base64 and PEM texts. The checks are hand-written scanners that
// accept exactly the language of the patterns below, so that no backtracking
// matcher runs over outside text; a zero character is in none of them.
class Base64Rule : public RuleBase<String>
{
public:
    // The standard alphabet in groups of four, with "=" padding at the end.
    static const String base64FormatRegexStr;
    // One PEM block: BEGIN line with a label, body, END line with a label (the
    // labels are not compared).
    static const String pemFormatRegexStr;
    // The pattern chains were once matched with; ValidatePemChainBase64 accepts
    // only well-formed chains instead.
    static const String pemChainFormatRegexStr;

public:
    Base64Rule(String name, Base64Type type);

    // "{0} has invalid native Base64 format", "{0} has invalid PEM Base64
    // format", "{0} has invalid PEM Chain Base64 format" by type; a type
    // outside the table fails with "{0} has invalid Base64 type".
    bool Test(const String& value, TestFailureMessages& messages) const override;

    String ToString() const override;

    Base64Type GetType() const noexcept { return this->type; }

    // A copy without line feeds and carriage returns.
    static String RemoveAllNewLines(const String& text);

    // Blanks are removed (and line breaks too, unless newLinesRemoved says the
    // caller did); the rest must be Base64 of the standard alphabet with
    // padding. An empty text passes.
    static bool ValidateNativeBase64(const String& text, bool newLinesRemoved);

    // Without its line breaks, the text must be "-----BEGIN <label>-----",
    // a body that passes ValidateNativeBase64, and "-----END <label>-----" at
    // the very end; a label is a blank and at least one letter, digit or
    // blank.
    static bool ValidatePemBase64(const String& text);

    // One or more blocks that each pass ValidatePemBase64, each ending at the
    // first END line after its BEGIN line, with only blanks, tabs and line
    // breaks before, between and after them. An empty text fails.
    static bool ValidatePemChainBase64(const String& text);

private:
    Base64Type type;
};

} // namespace Kiv::System::Commons::Validation::Rules
