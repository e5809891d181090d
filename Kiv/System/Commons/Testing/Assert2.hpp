#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Testing/Internal/AssertChecks.hpp"

#include <utility>

namespace Kiv::System::Commons::Testing
{

// The assertions of Assert, reported with the object's own text in front of
// every message (nothing put between them).
class Assert2
{
public:
    static constexpr const char* areEqualDefaultMessage =
        "Assert2::AreEqual(..) failed: Values are not equal, expected = '{0}', actual = '{1}'";
    static constexpr const char* areEqualDefaultMessageIntegersInHex =
        "Assert2::AreEqual(..) failed: Values are not equal, expected = '{0}', actual = '{1}'";
    static constexpr const char* areNotEqualDefaultMessage =
        "Assert2::AreNotEqual(..) failed: Values are unexpectedly equal, notExpected = '{0}', actual = '{1}'";
    static constexpr const char* isTrueDefaultMessage = "Assert2::IsTrue(..) failed: Value is unexpectedly not 'true'";
    static constexpr const char* isFalseDefaultMessage = "Assert2::IsFalse(..) failed: Value is unexpectedly 'true'";
    static constexpr const char* isNullDefaultMessage =
        "Assert2::IsNull(..) failed: Value is unexpectedly not 'nullptr'";
    static constexpr const char* isNotNullDefaultMessage =
        "Assert2::IsNotNull(..) failed: Value is unexpectedly 'nullptr'";
    static constexpr const char* isEmptyDefaultMessage =
        "Assert2::IsEmpty(..) failed: String is unexpectedly not empty";
    static constexpr const char* isNotEmptyDefaultMessage =
        "Assert2::IsNotEmpty(..) failed: String is unexpectedly empty";
    static constexpr const char* existsDefaultMessage = "Assert2::Exists(..) failed: File does not exist unexpectedly";
    static constexpr const char* notExistsDefaultMessage = "Assert2::NotExists(..) failed: File does exist unexpectedly";
    static constexpr const char* isInstanceOfTypeDefaultMessage =
        "Assert2::IsInstanceOfType(..) failed: Value is not of type '{0}'";
    static constexpr const char* isNotInstanceOfTypeDefaultMessage =
        "Assert2::IsNotInstanceOfType(..) failed: Value is unexpectedly of type '{0}'";
    static constexpr const char* throwsNotDefaultMessage =
        "Assert2::Throws(..) failed: Exception of type '{0}' was not thrown as expected";
    static constexpr const char* throwsWrongTypeOfExceptionDefaultMessage =
        "Assert2::Throws(..) failed: Unexpected type of exception was thrown";

    explicit Assert2(const String& text) : text(text) {}

private:
    // Hands a check's outcome to this object's CheckInternal.
    struct Report
    {
        const Assert2& owner;

        void operator()(bool condition, const String& message) const
        {
            owner.CheckInternal(condition, message.c_str());
        }
    };

    Report Reporter() const { return Report{*this}; }

public:

    // As Assert's, with the object's text in front of the message.
    void CheckInternal(bool condition, const char* message) const;
    void ErrorInternal(const char* message) const;
    void FailInternal(const char* message) const;

    template <class E, class A>
    void AreEqual(const E& expected, const A& actual, const char* message = nullptr) const
    {
        Checks::AreEqual(this->Reporter(), expected, actual, message);
    }

    template <class E, class A>
    void AreNotEqual(const E& notExpected, const A& actual, const char* message = nullptr) const
    {
        Checks::AreNotEqual(this->Reporter(), notExpected, actual, message);
    }

    void IsTrue(bool value, const char* message = nullptr) const { Checks::IsTrue(this->Reporter(), value, message); }
    void IsFalse(bool value, const char* message = nullptr) const
    {
        Checks::IsFalse(this->Reporter(), value, message);
    }

    template <class P>
    void IsNull(const P& pointer, const char* message = nullptr) const
    {
        Checks::IsNull(this->Reporter(), pointer, message);
    }

    template <class P>
    void IsNotNull(const P& pointer, const char* message = nullptr) const
    {
        Checks::IsNotNull(this->Reporter(), pointer, message);
    }

    void IsEmpty(const String& value, const char* message = nullptr) const
    {
        Checks::IsEmpty(this->Reporter(), value, message);
    }

    void IsNotEmpty(const String& value, const char* message = nullptr) const
    {
        Checks::IsNotEmpty(this->Reporter(), value, message);
    }

    void Exists(const String& path, const char* message = nullptr) const
    {
        Checks::Exists(this->Reporter(), path, message);
    }

    void NotExists(const String& path, const char* message = nullptr) const
    {
        Checks::NotExists(this->Reporter(), path, message);
    }

    template <class T, class U>
    void IsInstanceOfType(const U* value, const char* message = nullptr) const
    {
        Checks::template IsInstanceOfType<T>(this->Reporter(), value, message);
    }

    template <class T, class U>
    void IsNotInstanceOfType(const U* value, const char* message = nullptr) const
    {
        Checks::template IsNotInstanceOfType<T>(this->Reporter(), value, message);
    }

    template <class E, class F>
    void Throws(F&& callable, const char* message = nullptr) const
    {
        Checks::template Throws<E>(this->Reporter(), std::forward<F>(callable), message);
    }

private:
    using Checks = Internal::AssertChecks<Assert2>;

    String text;
};

} // namespace Kiv::System::Commons::Testing
