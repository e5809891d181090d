#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Rsc::Client
{

// The credentials a program keeps for a connection: a user name, a password
// and a further secret text whose use is the program's own.
//
// The password and the further text are secrets: every buffer of them that
// this object held is overwritten with zeros when it is destroyed or given a
// new value (also the buffer a move leaves behind in the source). Copies are
// separate buffers, each wiped by its own object. The texts never appear in
// messages.
class SecurityInfo
{
public:
    // Three empty texts.
    static const SecurityInfo Empty;

    // An empty user name raises ArgumentException "Username must not be
    // empty.", a user name with an empty password "Password must not be empty.".
    SecurityInfo(const String& userName, const String& password, const String& extraText);
    SecurityInfo(const SecurityInfo& other);
    SecurityInfo(SecurityInfo&& other) noexcept;
    SecurityInfo& operator=(const SecurityInfo& other);
    SecurityInfo& operator=(SecurityInfo&& other) noexcept;
    ~SecurityInfo();

    const String& GetUserName() const noexcept { return this->userName; }
    const String& GetPassword() const noexcept { return this->password; }
    const String& GetExtraText() const noexcept { return this->extraText; }

    // Overwrites the whole buffer of the text (its capacity, not only its
    // length) with zeros and leaves it empty.
    static void Wipe(String& text) noexcept;

private:
    // Empty's: no checks.
    SecurityInfo() = default;

    void WipeSecrets() noexcept;

    String userName;
    String password;
    String extraText;
};

} // namespace Kiv::System::Rsc::Client
