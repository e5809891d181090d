#pragma once

#include "Tools/overlaycrypt/Logging.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tools::overlaycrypt {

// The record that a LUKS2 token of type "tolvanetoken" and the recovery-password
// file hold: which keyslots a protected secret opens, and its protected form.
class TolvaneTokenInfo : Loggable<TolvaneTokenInfo>
{
public:
    TolvaneTokenInfo();
    explicit TolvaneTokenInfo(const std::string& bindingType);
    TolvaneTokenInfo(std::int32_t keySlot, const std::string& bindingType);

    std::string ToJson() const;
    // False on any error, which is logged; fields read before the error keep their values.
    bool Parse(const std::string& json);

    std::vector<std::int32_t> GetKeySlots() const { return keyslots; }
    std::string GetBindingType() const { return bindingType; }
    std::int32_t GetTokenInfoVersion() const { return tokenInfoVersion; }
    std::string GetData(const std::string& key) const;
    void SetData(const std::string& key, const std::string& value);
    const std::map<std::string, std::string>& GetAllData() const { return data; }

private:
    void ParseOrThrow(const std::string& json);

    std::string type;
    std::int32_t tokenInfoVersion;
    std::vector<std::int32_t> keyslots;
    std::string bindingType;
    std::map<std::string, std::string> data;
};

} // namespace Tools::overlaycrypt
