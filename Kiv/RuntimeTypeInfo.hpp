#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv
{

// Static operations on the platform's run-time type information.
class RuntimeTypeInfo
{
public:
    RuntimeTypeInfo() = delete;

    // The readable form of a mangled symbol or type name of the platform's ABI
    // ("N3Kiv9ExceptionE" -> "Kiv::Exception"); the empty String when the name
    // cannot be demangled (also for a null pointer). Never throws for a bad name.
    static String DemangleSymbol(const char* mangledName);

    // The readable type name of a raw run-time type name: demangled, then every
    // "class ", "struct " and "enum " keyword removed. A leading "*" (the marker
    // of types local to one object file) is skipped. Throws Kiv::Exception
    // "Demangling of type name '{0}' failed." naming the raw name when the name
    // cannot be demangled.
    static String GetReadableTypeName(const char* rawName);

    // Removes the given keyword ("class ") wherever it stands as a word of its
    // own; an identifier that merely ends in the keyword ("Subclass const")
    // keeps its text.
    static String RemoveKeyword(const String& typeName, const char* keyword);
};

} // namespace Kiv
