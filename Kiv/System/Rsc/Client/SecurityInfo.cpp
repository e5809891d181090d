#include "Kiv/System/Rsc/Client/SecurityInfo.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

#include <string.h>

#include <utility>

namespace Kiv::System::Rsc::Client
{

using Kiv::System::Commons::ArgumentException;

const SecurityInfo SecurityInfo::Empty{};

SecurityInfo::SecurityInfo(const String& userName, const String& password, const String& extraText)
{
    if (userName.empty())
    {
        throw ArgumentException("Username must not be empty.");
    }
    if (password.empty())
    {
        throw ArgumentException("Password must not be empty.");
    }
    try
    {
        this->userName = userName;
        this->password = password;
        this->extraText = extraText;
    }
    catch (...)
    {
        // The destructor does not run for an object that was not completed.
        WipeSecrets();
        throw;
    }
}

SecurityInfo::SecurityInfo(const SecurityInfo& other) : userName(other.userName)
{
    try
    {
        this->password = other.password;
        this->extraText = other.extraText;
    }
    catch (...)
    {
        WipeSecrets();
        throw;
    }
}

SecurityInfo::SecurityInfo(SecurityInfo&& other) noexcept
    : userName(std::move(other.userName)), password(std::move(other.password)),
      extraText(std::move(other.extraText))
{
    // A moved short string leaves its characters in the source's inline buffer.
    other.WipeSecrets();
}

SecurityInfo& SecurityInfo::operator=(const SecurityInfo& other)
{
    if (this != &other)
    {
        WipeSecrets();
        this->userName = other.userName;
        this->password = other.password;
        this->extraText = other.extraText;
    }
    return *this;
}

SecurityInfo& SecurityInfo::operator=(SecurityInfo&& other) noexcept
{
    if (this != &other)
    {
        WipeSecrets();
        this->userName = std::move(other.userName);
        this->password = std::move(other.password);
        this->extraText = std::move(other.extraText);
        other.WipeSecrets();
    }
    return *this;
}

SecurityInfo::~SecurityInfo()
{
    WipeSecrets();
}

void SecurityInfo::Wipe(String& text) noexcept
{
    std::string& buffer = text.GetStdString();
    // Growing to the capacity reallocates nothing and makes every byte of the
    // buffer one that may be written.
    buffer.resize(buffer.capacity());
    ::explicit_bzero(buffer.data(), buffer.size());
    buffer.clear();
}

void SecurityInfo::WipeSecrets() noexcept
{
    Wipe(this->password);
    Wipe(this->extraText);
}

} // namespace Kiv::System::Rsc::Client
