#pragma once

#include "Tools/overlaycrypt/IVolumeActivator.hpp"

#include <cerrno>
#include <fstream>
#include <set>
#include <string>

namespace Tools::overlaycrypt::Tests {

// Stands in for the device mapper: tests the keyslot without creating a mapping,
// and records the names it "activated" in a file so that another run (or the
// test) sees them; a recorded name is busy, as an active mapping would be.
class StandInActivator : public IVolumeActivator
{
public:
    explicit StandInActivator(std::string recordFile)
        : recordFile(std::move(recordFile))
    {
    }

    int Activate(crypt_device* device, int keySlot, const Bytes& passphrase, const std::string& name) override
    {
        if (ActiveNames().count(name))
        {
            return -EBUSY;
        }
        int result = crypt_activate_by_passphrase(device, nullptr, keySlot,
                                                  reinterpret_cast<const char*>(passphrase.data()), passphrase.size(), 0);
        if (result >= 0)
        {
            std::ofstream(recordFile, std::ios::app) << name << "\n";
        }
        return result;
    }

    std::set<std::string> ActiveNames() const
    {
        std::set<std::string> names;
        std::ifstream in(recordFile);
        for (std::string line; std::getline(in, line);)
        {
            names.insert(line);
        }
        return names;
    }

private:
    std::string recordFile;
};

} // namespace Tools::overlaycrypt::Tests
