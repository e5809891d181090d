#pragma once

#include "Kiv/System/Commons/Json/Internal/JsonReaderNodeAdapter.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Json::Internal
{

// An entered array of objects. Its items have no names: GetName and Find give
// null and GetValue the whole array; the cursor is an index.
class JsonReaderNodeAdapterArray final : public JsonReaderNodeAdapter
{
public:
    // array must be a JSON array and outlive the adapter.
    explicit JsonReaderNodeAdapterArray(const rapidjson::Value& array);

    const rapidjson::Value* GetValue() const override;
    const rapidjson::Value* Find(const String& name) const override;
    const char* GetName() const override;
    bool NextElement() override;
    void SwitchToFirstElement() override;
    void SaveElementPosition() override;
    void RestoreElementPosition() override;

    std::uint32_t GetIndex() const noexcept { return this->index; }
    // The item at the cursor; null when the cursor is not on an item.
    const rapidjson::Value* GetItem() const;

private:
    const rapidjson::Value& array;
    bool firstElementPending = true;
    std::uint32_t index = 0;
    std::uint32_t saved = 0;
};

} // namespace Kiv::System::Commons::Json::Internal
