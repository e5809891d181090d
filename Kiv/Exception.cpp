#include "Kiv/Exception.hpp"

#include "Kiv/TypeName.hpp"

#include <ostream>
#include <typeinfo>

namespace Kiv
{

Exception::Exception(const String& message) : message(message) {}

Exception::Exception(String&& message) noexcept : message(std::move(message)) {}

Exception::Exception(const String& message, const Exception& inner) : message(message), innerException(inner.Clone())
{
}

Exception::~Exception() = default;

std::shared_ptr<Exception> Exception::Clone() const
{
    return std::make_shared<Exception>(*this);
}

String Exception::Format(std::int32_t indentLevel, bool includeInnerExceptions) const
{
    // A negative level would ask for a string of almost 2^64 blanks.
    const std::size_t level = indentLevel > 0 ? static_cast<std::size_t>(indentLevel) : 0;
    // type_info::name() already skips the "*" that marks types local to one
    // object file.
    const TypeName<Exception> typeName(typeid(*this).name(), false);
    String result(3 * level, ' ');
    result += String::Format("{0} ({1})", message, typeName);
    if (includeInnerExceptions && innerException != nullptr)
    {
        result += '\n';
        result += String(3 * level, '-');
        result += "InnerException:\n";
        result += innerException->Format(static_cast<std::int32_t>(level) + 1, true);
    }
    return result;
}

std::int32_t Exception::GetTypeCodeInternal() const
{
    return 0;
}

String Exception::ToString() const
{
    return Format(0, true);
}

std::ostream& operator<<(std::ostream& os, const Exception& exception)
{
    return os << exception.ToString();
}

} // namespace Kiv
