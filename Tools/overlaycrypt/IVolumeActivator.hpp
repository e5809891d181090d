#pragma once

#include "Tools/overlaycrypt/TokenHelpers.hpp"

#include <libcryptsetup.h>

#include <string>

namespace Tools::overlaycrypt {

// Makes an opened volume available under a device-mapper name. The seam exists
// because activation under a name needs the kernel's device mapper.
class IVolumeActivator
{
public:
    virtual ~IVolumeActivator() = default;
    // cryptsetup's result: the keyslot number (>= 0) or a negative errno
    // (-EPERM when the passphrase does not open the keyslot).
    virtual int Activate(crypt_device* device, int keySlot, const Bytes& passphrase, const std::string& name) = 0;
};

// The real one: dm-crypt through cryptsetup.
class DeviceMapperActivator : public IVolumeActivator
{
public:
    int Activate(crypt_device* device, int keySlot, const Bytes& passphrase, const std::string& name) override
    {
        return crypt_activate_by_passphrase(device, name.c_str(), keySlot,
                                            reinterpret_cast<const char*>(passphrase.data()), passphrase.size(), 0);
    }
};

} // namespace Tools::overlaycrypt
