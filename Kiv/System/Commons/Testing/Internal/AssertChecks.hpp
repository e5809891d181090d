#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Commons/Io/File.hpp"

#include <fmt/format.h>

#include <exception>
#include <ostream>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Kiv::System::Commons::Testing::Internal
{

// The text of a checked value in a message: through the formatter where the
// type has one, else through its stream output, else "?".
template <class T>
String ValueText(const T& value)
{
    if constexpr (fmt::is_formattable<T, char>::value)
    {
        return String::Format("{0}", value);
    }
    else if constexpr (requires(std::ostream& out) { out << value; })
    {
        std::ostringstream out;
        out << value;
        return String(out.str());
    }
    else
    {
        return String("?");
    }
}

// The checks shared by Assert and Assert2. Messages is the class whose
// default message formats are used; report(condition, message) hands the
// outcome to the class's CheckInternal. A message given by the caller is
// reported as it is; otherwise a failure reports the default message filled
// with the values, and a pass the check's name ("Assert::AreEqual(..)"), so
// that the log of passed checks does not read as failures.
template <class Messages>
struct AssertChecks
{
    // The default format up to " failed:".
    static String CheckName(const char* defaultFormat)
    {
        const std::string_view format(defaultFormat);
        return String(format.substr(0, format.find(" failed:")));
    }

    template <class Report, class FailureText>
    static void Outcome(Report&& report, bool passed, const char* given, const char* defaultFormat,
        FailureText&& failureText)
    {
        if (given != nullptr)
        {
            report(passed, String(given));
        }
        else if (passed)
        {
            report(true, CheckName(defaultFormat));
        }
        else
        {
            report(false, failureText());
        }
    }

    template <class Report>
    static void Outcome(Report&& report, bool passed, const char* given, const char* defaultMessage)
    {
        Outcome(report, passed, given, defaultMessage, [defaultMessage] { return String(defaultMessage); });
    }

    template <class Report, class E, class A>
    static void AreEqual(Report&& report, const E& expected, const A& actual, const char* message)
    {
        Outcome(report, expected == actual, message, Messages::areEqualDefaultMessage,
            [&] { return String::Format(Messages::areEqualDefaultMessage, ValueText(expected), ValueText(actual)); });
    }

    template <class Report, class E, class A>
    static void AreNotEqual(Report&& report, const E& notExpected, const A& actual, const char* message)
    {
        Outcome(report, !(notExpected == actual), message, Messages::areNotEqualDefaultMessage,
            [&]
            {
                return String::Format(Messages::areNotEqualDefaultMessage, ValueText(notExpected), ValueText(actual));
            });
    }

    template <class Report>
    static void IsTrue(Report&& report, bool value, const char* message)
    {
        Outcome(report, value, message, Messages::isTrueDefaultMessage);
    }

    template <class Report>
    static void IsFalse(Report&& report, bool value, const char* message)
    {
        Outcome(report, !value, message, Messages::isFalseDefaultMessage);
    }

    template <class Report, class P>
    static void IsNull(Report&& report, const P& pointer, const char* message)
    {
        Outcome(report, pointer == nullptr, message, Messages::isNullDefaultMessage);
    }

    template <class Report, class P>
    static void IsNotNull(Report&& report, const P& pointer, const char* message)
    {
        Outcome(report, pointer != nullptr, message, Messages::isNotNullDefaultMessage);
    }

    template <class Report>
    static void IsEmpty(Report&& report, const String& text, const char* message)
    {
        Outcome(report, text.empty(), message, Messages::isEmptyDefaultMessage);
    }

    template <class Report>
    static void IsNotEmpty(Report&& report, const String& text, const char* message)
    {
        Outcome(report, !text.empty(), message, Messages::isNotEmptyDefaultMessage);
    }

    template <class Report>
    static void Exists(Report&& report, const String& path, const char* message)
    {
        Outcome(report, Io::File::Exists(path), message, Messages::existsDefaultMessage);
    }

    template <class Report>
    static void NotExists(Report&& report, const String& path, const char* message)
    {
        Outcome(report, !Io::File::Exists(path), message, Messages::notExistsDefaultMessage);
    }

    template <class T, class Report, class U>
    static void IsInstanceOfType(Report&& report, const U* value, const char* message)
    {
        Outcome(report, dynamic_cast<const T*>(value) != nullptr, message, Messages::isInstanceOfTypeDefaultMessage,
            [] { return String::Format(Messages::isInstanceOfTypeDefaultMessage, Kiv::TypeName<T>().GetName()); });
    }

    template <class T, class Report, class U>
    static void IsNotInstanceOfType(Report&& report, const U* value, const char* message)
    {
        Outcome(report, dynamic_cast<const T*>(value) == nullptr, message,
            Messages::isNotInstanceOfTypeDefaultMessage,
            [] { return String::Format(Messages::isNotInstanceOfTypeDefaultMessage, Kiv::TypeName<T>().GetName()); });
    }

    // The callable must throw an E (or a class derived from it).
    template <class E, class Report, class F>
    static void Throws(Report&& report, F&& callable, const char* message)
    {
        try
        {
            std::forward<F>(callable)();
        }
        catch (const E&)
        {
            Outcome(report, true, message, Messages::throwsNotDefaultMessage);
            return;
        }
        catch (...)
        {
            Outcome(report, false, message, Messages::throwsWrongTypeOfExceptionDefaultMessage);
            return;
        }
        Outcome(report, false, message, Messages::throwsNotDefaultMessage,
            [] { return String::Format(Messages::throwsNotDefaultMessage, Kiv::TypeName<E>().GetName()); });
    }
};

} // namespace Kiv::System::Commons::Testing::Internal
