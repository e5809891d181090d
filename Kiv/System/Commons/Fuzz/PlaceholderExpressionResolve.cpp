// Resolves arbitrary text against a few variables, some of which refer to
// themselves or double at every level, as a value, as a condition and
// through the name enumerator.
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Configuration::PlaceholderExpression;

bool SetUpVariables()
{
    setenv("A", "x", 1);
    setenv("B", "$A$y", 1);
    setenv("T", "true", 1);
    setenv("H", "$", 1);
    setenv("S", "$S$x", 1);
    setenv("P", "$Q$", 1);
    setenv("Q", "$P$!", 1);
    for (int level = 0; level < 30; ++level)
    {
        const std::string below = "$D" + std::to_string(level + 1) + "$";
        setenv(("D" + std::to_string(level)).c_str(), (below + below).c_str(), 1);
    }
    setenv("D30", "true|", 1);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool variablesSet = SetUpVariables();
    (void)variablesSet;

    const String text(reinterpret_cast<const char*>(data), size);
    const PlaceholderExpression expression;

    String output;
    const bool resolved = expression.TryResolve(text, output);
    if (text.find('$') == String::npos && !resolved)
    {
        std::abort();
    }
    if (resolved && output.size() > text.size() + PlaceholderExpression::maxInsertedLength)
    {
        std::abort();
    }
    try
    {
        (void)expression.Resolve(text);
    }
    catch (const Kiv::Exception&)
    {
    }
    try
    {
        (void)expression.ResolveCondition(text);
    }
    catch (const Kiv::Exception&)
    {
    }
    try
    {
        PlaceholderExpression::Enumerator names(text);
        while (names.MoveNext())
        {
            (void)names.IsCurrentBuiltIn();
        }
    }
    catch (const Kiv::Exception&)
    {
    }
    (void)PlaceholderExpression::HasPlaceholder(text);
    (void)PlaceholderExpression::GetPlaceholderName(text);
    return 0;
}
