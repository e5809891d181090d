#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/RuntimeTypeInfo.hpp"

#include <ostream>
#include <typeinfo>

namespace Kiv
{

// The readable, fully qualified name of a type ("Kiv::System::Ve::ServiceType"),
// as exception texts, the singleton registry and the class loggers name types.
template <class T>
class TypeName
{
public:
    // The readable name of T.
    TypeName() : value(RuntimeTypeInfo::GetReadableTypeName(typeid(T).name())), isReadable(false) {}

    // For types known only at run time (the dynamic type of an object): a raw
    // name is made readable like T's own name; a readable one is taken unchanged.
    TypeName(const char* name, bool isReadable)
        : value(isReadable ? String(name != nullptr ? name : "") : RuntimeTypeInfo::GetReadableTypeName(name)),
          isReadable(isReadable)
    {
    }

    const String& GetName() const noexcept { return value; }
    const String& ToString() const noexcept { return value; }
    bool IsReadable() const noexcept { return isReadable; }

    friend std::ostream& operator<<(std::ostream& os, const TypeName& typeName) { return os << typeName.value; }

private:
    String value;
    bool isReadable;
};

} // namespace Kiv

// A TypeName given to String::Format prints its readable name.
template <class T>
struct fmt::formatter<Kiv::TypeName<T>, char> : fmt::formatter<Kiv::String, char>
{
    template <class FormatContext>
    auto format(const Kiv::TypeName<T>& typeName, FormatContext& ctx) const
    {
        return fmt::formatter<Kiv::String, char>::format(typeName.GetName(), ctx);
    }
};
