#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Testing/Internal/AssertChecks.hpp"

#include <utility>

namespace Kiv::System::Commons::Testing
{

// The assertions of the system's own tests, reported to the Boost unit test
// framework as passed or failed checks: a failed check lets the test case go
// on, a failed requirement (FailInternal) ends it. Reports from several
// threads are serialised by AssertManager's lock. Reporting outside a running
// Boost test case raises the framework's std::runtime_error.
//
// The checks format their message from the default formats below unless the
// caller gives one.
class Assert
{
public:
    static constexpr const char* areEqualDefaultMessage =
        "Assert::AreEqual(..) failed: Values are not equal, expected = '{0}', actual = '{1}'";
    static constexpr const char* areEqualDefaultMessageIntegersInHex =
        "Assert::AreEqual(..) failed: Values are not equal, expected = '{0}', actual = '{1}'";
    static constexpr const char* areNotEqualDefaultMessage =
        "Assert::AreNotEqual(..) failed: Values are unexpectedly equal, notExpected = '{0}', actual = '{1}'";
    static constexpr const char* isTrueDefaultMessage = "Assert::IsTrue(..) failed: Value is unexpectedly not 'true'";
    static constexpr const char* isFalseDefaultMessage = "Assert::IsFalse(..) failed: Value is unexpectedly 'true'";
    static constexpr const char* isNullDefaultMessage =
        "Assert::IsNull(..) failed: Value is unexpectedly not 'nullptr'";
    static constexpr const char* isNotNullDefaultMessage =
        "Assert::IsNotNull(..) failed: Value is unexpectedly 'nullptr'";
    static constexpr const char* isEmptyDefaultMessage = "Assert::IsEmpty(..) failed: String is unexpectedly not empty";
    static constexpr const char* isNotEmptyDefaultMessage = "Assert::IsNotEmpty(..) failed: String is unexpectedly empty";
    static constexpr const char* existsDefaultMessage = "Assert::Exists(..) failed: File does not exist unexpectedly";
    static constexpr const char* notExistsDefaultMessage = "Assert::NotExists(..) failed: File does exist unexpectedly";
    static constexpr const char* isInstanceOfTypeDefaultMessage =
        "Assert::IsInstanceOfType(..) failed: Value is not of type '{0}'";
    static constexpr const char* isNotInstanceOfTypeDefaultMessage =
        "Assert::IsNotInstanceOfType(..) failed: Value is unexpectedly of type '{0}'";
    static constexpr const char* throwsNotDefaultMessage =
        "Assert::Throws(..) failed: Exception of type '{0}' was not thrown as expected";
    static constexpr const char* throwsWrongTypeOfExceptionDefaultMessage =
        "Assert::Throws(..) failed: Unexpected type of exception was thrown";

    // A check with the given outcome; a null message is reported as empty.
    static void CheckInternal(bool condition, const char* message);
    // A failed check; the test case goes on.
    static void ErrorInternal(const char* message);
    // A failed requirement; the test case ends.
    static void FailInternal(const char* message);

    template <class E, class A>
    static void AreEqual(const E& expected, const A& actual, const char* message = nullptr)
    {
        Checks::AreEqual(Report, expected, actual, message);
    }

    template <class E, class A>
    static void AreNotEqual(const E& notExpected, const A& actual, const char* message = nullptr)
    {
        Checks::AreNotEqual(Report, notExpected, actual, message);
    }

    static void IsTrue(bool value, const char* message = nullptr) { Checks::IsTrue(Report, value, message); }
    static void IsFalse(bool value, const char* message = nullptr) { Checks::IsFalse(Report, value, message); }

    template <class P>
    static void IsNull(const P& pointer, const char* message = nullptr)
    {
        Checks::IsNull(Report, pointer, message);
    }

    template <class P>
    static void IsNotNull(const P& pointer, const char* message = nullptr)
    {
        Checks::IsNotNull(Report, pointer, message);
    }

    static void IsEmpty(const String& text, const char* message = nullptr) { Checks::IsEmpty(Report, text, message); }
    static void IsNotEmpty(const String& text, const char* message = nullptr)
    {
        Checks::IsNotEmpty(Report, text, message);
    }

    static void Exists(const String& path, const char* message = nullptr) { Checks::Exists(Report, path, message); }
    static void NotExists(const String& path, const char* message = nullptr)
    {
        Checks::NotExists(Report, path, message);
    }

    template <class T, class U>
    static void IsInstanceOfType(const U* value, const char* message = nullptr)
    {
        Checks::template IsInstanceOfType<T>(Report, value, message);
    }

    template <class T, class U>
    static void IsNotInstanceOfType(const U* value, const char* message = nullptr)
    {
        Checks::template IsNotInstanceOfType<T>(Report, value, message);
    }

    template <class E, class F>
    static void Throws(F&& callable, const char* message = nullptr)
    {
        Checks::template Throws<E>(Report, std::forward<F>(callable), message);
    }

private:
    using Checks = Internal::AssertChecks<Assert>;

    static void Report(bool condition, const String& message) { CheckInternal(condition, message.c_str()); }
};

} // namespace Kiv::System::Commons::Testing
