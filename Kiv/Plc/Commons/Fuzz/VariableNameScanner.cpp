// Variable paths from remote clients. On inputs short enough for the standard
// regular expression, the scanner that finds the trailing index infos must
// give the same answers as the published pattern; on every input the
// tokenizer and the name operations end with their own results or the
// system's exceptions, never with the standard library's.
#include "Kiv/Exception.hpp"
#include "Kiv/Plc/Commons/VariableName.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

using Kiv::Plc::Commons::VariableName;

namespace
{
// The regular expression engine recurses per character; keep its input short.
constexpr std::size_t MaxRegexInput = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (size <= MaxRegexInput && std::memchr(data, 0, size) == nullptr)
    {
        const VariableName name("C", Kiv::String(text));
        const bool expected = std::regex_search(text, VariableName::lastIndexExpr);
        if (name.HasArrayIndexInfos() != expected)
        {
            std::abort();
        }
        const std::string without = std::regex_replace(text, VariableName::lastIndexExpr, "");
        if (std::string(name.GetVariableNameWithoutIndex().c_str()) != without)
        {
            std::abort();
        }
    }

    VariableName::Tokenizer tokenizer{Kiv::String(text)};
    for (std::size_t steps = 0; tokenizer.MoveNext(); ++steps)
    {
        if (steps > size)
        {
            std::abort();
        }
    }
    try
    {
        VariableName parsed;
        if (VariableName::TryParse(Kiv::String(text), parsed))
        {
            (void)parsed.GetPartialLocalName(3);
            (void)parsed.GetParent();
            (void)parsed.GetFullVariableNameWithoutIndex();
        }
    }
    catch (const Kiv::Exception&)
    {
    }
    return 0;
}
