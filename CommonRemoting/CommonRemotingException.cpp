#include "CommonRemoting/CommonRemotingException.hpp"

#include <fmt/format.h>

#include <typeinfo>

namespace CommonRemoting
{

std::string CommonRemotingException::ToString() const
{
    // The wording, "tpye" included, is what log readers and peers match on.
    std::string text = "Common Remoting Exception of tpye '";
    text += typeid(const CommonRemotingException*).name();
    text += "' occurs: ";
    text += this->message;
    if (this->errorCode != 0)
    {
        text += fmt::format("(errorCode={:x})", static_cast<std::uint32_t>(this->errorCode));
    }
    return text;
}

} // namespace CommonRemoting
