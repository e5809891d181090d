#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Security/KeyPair.hpp"

namespace Kiv::System::Commons::Security::Internal
{

// The key pair of an identity store without key file: no key material, key
// type 255 (KeyPair::NoKeyType). A TLS context refuses it and it signs
// nothing.
class KeyPairNull : public KeyPair
{
public:
    KeyPairNull();
    ~KeyPairNull() override;

    // Loads nothing, whatever the path.
    void LoadFromFile(const String& path) override;
};

} // namespace Kiv::System::Commons::Security::Internal
