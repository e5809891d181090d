#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Um::Internal::Config
{

// One password of a user: its stored hash text (opaque here) and the UTC time
// it was set. Times compare by their ticks alone; the kind bits take no part.
class Userpassword : public System::Commons::Xml::IXmlSerializable
{
public:
    // Empty hash, set now.
    Userpassword();
    Userpassword(const String& hashedPassword, const DateTime& timepointSet);
    Userpassword(const Userpassword&) = default;
    Userpassword& operator=(const Userpassword&) = default;
    ~Userpassword() override = default;

    String GetHashedPassword() const { return hashedPassword; }
    DateTime GetTimepointSet() const { return timepointSet; }
    bool WasSetBefore(const DateTime& time) const { return timepointSet.GetTicks() < time.GetTicks(); }
    bool WasSetAfter(const DateTime& time) const { return timepointSet.GetTicks() > time.GetTicks(); }
    bool HashedPasswordsEqual(const String& hash) const { return hashedPassword == hash; }

    friend bool operator<(const Userpassword& a, const Userpassword& b)
    {
        return a.timepointSet.GetTicks() < b.timepointSet.GetTicks();
    }
    friend bool operator>(const Userpassword& a, const Userpassword& b) { return b < a; }
    friend bool operator==(const Userpassword& a, const Userpassword& b)
    {
        return a.hashedPassword == b.hashedPassword && a.timepointSet.GetTicks() == b.timepointSet.GetTicks();
    }
    friend bool operator!=(const Userpassword& a, const Userpassword& b) { return !(a == b); }

    // The "PasswordHistory" element: "hash", and "setDate" when the hash is not
    // empty; an entry with an empty hash keeps its time.
    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    String hashedPassword;
    DateTime timepointSet;
};

} // namespace Kiv::System::Um::Internal::Config
