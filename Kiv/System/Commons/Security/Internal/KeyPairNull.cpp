#include "Kiv/System/Commons/Security/Internal/KeyPairNull.hpp"

namespace Kiv::System::Commons::Security::Internal
{

KeyPairNull::KeyPairNull()
{
    this->SetKeyType(NoKeyType);
}

KeyPairNull::~KeyPairNull() = default;

void KeyPairNull::LoadFromFile(const String& /*path*/)
{
    this->SetKeyType(NoKeyType);
}

} // namespace Kiv::System::Commons::Security::Internal
