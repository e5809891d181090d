#pragma once

#include "Kiv/Plc/Commons/DataTypeEnum.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayout.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayoutSettings.hpp"
#include "Kiv/Plc/Commons/Meta/ITypeNavigator.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
{

// Turns layout settings into a layout in the segment of T.
template <class T>
class BufferLayoutBuilder : private Kiv::System::Commons::Diagnostics::Logging::Loggable<BufferLayoutBuilder<T>>
{
    using Loggable = Kiv::System::Commons::Diagnostics::Logging::Loggable<BufferLayoutBuilder<T>>;

public:
    BufferLayoutBuilder(const DataLayoutSettings& settings, std::shared_ptr<Meta::ITypeNavigator> navigator)
        : navigator(std::move(navigator)), settings(settings)
    {
    }

    // layout receives the new layout in every case; false with the reason in
    // errorText when a variable could not be placed.
    bool CreateDataLayout(std::shared_ptr<IDataLayout>& layout, std::string& errorText)
    {
        auto created = std::make_shared<DataLayout<T>>(DataLayout<T>::CreateRecord());
        layout = created;
        bool result = false;
        switch (this->settings.LayoutKind)
        {
        case DataLayoutKind::Explicit:
            result = AddAll(*created);
            break;
        case DataLayoutKind::Sorted:
            result = AddAll(*created);
            created->Complete();
            break;
        case DataLayoutKind::Sequential:
            this->errorText = ::Kiv::String::Format("LayoutKind '{}' is not supported yet.",
                                                  ::Kiv::GetEnumString(this->settings.LayoutKind))
                                  .GetStdString();
            break;
        default:
            this->errorText = "CreateDataLayout() - Unknown LayoutKind.";
            break;
        }
        if (!result)
        {
            errorText = this->errorText;
        }
        return result;
    }

private:

    // Names in byte order, so that a layout does not depend on hashing. In an
    // Explicit layout the variables without configured offsets (structured
    // ones) come last: they are appended behind every configured variable
    // instead of at a size reached half-way, where later ones would overlap.
    bool AddAll(DataLayout<T>& layout)
    {
        std::vector<const ::Kiv::BasicString<char>*> names;
        for (const auto& entry : this->settings.DataInfos)
        {
            names.push_back(&entry.first);
        }
        std::sort(names.begin(), names.end(), [](const auto* a, const auto* b) { return *a < *b; });
        if (this->settings.LayoutKind == DataLayoutKind::Explicit)
        {
            std::stable_partition(names.begin(), names.end(), [&](const auto* name) {
                return !IsComplex(GetBaseTypeByte(this->settings.DataInfos.at(*name).GetDataTag().GetDataType()));
            });
        }
        for (const auto* name : names)
        {
            if (!AddVariable(layout, *name, this->settings.DataInfos.at(*name)))
            {
                return false;
            }
        }
        return true;
    }

    static bool IsComplex(std::uint8_t b) noexcept { return b >= 65 && b <= 254; }

    bool AddVariable(DataLayout<T>& layout, const ::Kiv::BasicString<char>& name, const Meta::DataInfo& info)
    {
        const DataType code = info.GetDataTag().GetDataType();
        const std::uint8_t b = GetBaseTypeByte(code);
        if ((b >= 1 && b <= 32) || HasFlag(code, DataType::Enum))
        {
            return AddPrimitive(layout, name, info, code, Count(info));
        }
        if (b >= 33 && b <= 64)
        {
            if (b == 42 || b == 43 || b == 46 || b == 47)
            {
                return AddPrimitive(layout, name, info, DataType::Array | DataType::UInt8,
                                    info.GetDataSize(*this->navigator));
            }
            if (b <= 41)
            {
                return AddPrimitive(layout, name, info, code, Count(info));
            }
            return Fail("Could not add variable '{}' to data layout. 'DataType::None'.", name);
        }
        if (IsComplex(b))
        {
            if (b == 0x41)
            {
                return Fail("DataType::ArrayElement is not supported yet. Variable: '{}'", name);
            }
            if (b >= 0x42 && b <= 0x45)
            {
                DataTypeCount type{DataType::Array | DataType::UInt8, info.GetDataSize(*this->navigator)};
                std::uint32_t alignment = info.GetDataAlignment(*this->navigator);
                if (this->settings.UsePointerTypes)
                {
                    type = {DataType::Pointer | DataType::UInt8, 1};
                    alignment = DataTypeEnum::LookupAlignment(DataType::UInt8);
                }
                LogFormat(Loggable::log, LogLevel::Trace, "Append variable '{}' of type '{}' to data layout.", name,
                          BaseTypeName(b));
                layout.AppendVariable(name.CStr(), type, alignment);
                return true;
            }
            return Fail("Could not add variable '{}' to data layout. 'DataType::None'.", name);
        }
        return Fail("The data type of item '{}' is not supported yet. Unknown DataType.", name);
    }

    bool AddPrimitive(DataLayout<T>& layout, const ::Kiv::BasicString<char>& name, const Meta::DataInfo& info,
                      DataType recorded, std::uint32_t count)
    {
        DataTypeCount type{recorded, count};
        std::uint32_t alignment = info.GetDataAlignment(*this->navigator);
        if (this->settings.UsePointerTypes && !HasFlag(info.GetDataTag().GetDataType(), DataType::Pointer))
        {
            const DataType base = static_cast<DataType>(GetBaseTypeByte(recorded));
            type = {base | DataType::Pointer, 1};
            alignment = DataTypeEnum::LookupAlignment(base);
        }
        if (this->settings.LayoutKind == DataLayoutKind::Explicit)
        {
            const DataLayoutSettings::VariableOffsets* offsets = nullptr;
            if (!this->settings.TryGetExplicitVarOffsets(name, offsets))
            {
                return Fail("Could not find explicit offsets of Port '{}'.", name);
            }
            if (offsets->BitOffset > 7)
            {
                return Fail("Bit offset of Port '{}' is above 7.", name);
            }
            LogFormat(Loggable::log, LogLevel::Trace, "Append variable '{}' to data layout. Offset: '{}', BitOffset: '{}'",
                      name, offsets->Offset, offsets->BitOffset);
            layout.InsertVariable(name.CStr(), type, alignment, offsets->Offset, offsets->BitOffset);
            return true;
        }
        LogFormat(Loggable::log, LogLevel::Trace, "Append variable '{}' of type '{}' to data layout.", name,
                  BaseTypeName(GetBaseTypeByte(info.GetDataTag().GetDataType())));
        layout.AppendVariable(name.CStr(), type, alignment);
        return true;
    }

    static std::uint32_t Count(const Meta::DataInfo& info)
    {
        return HasFlag(info.GetDataTag().GetDataType(), DataType::Array) ? info.GetDimensions().GetDimensionsProduct()
                                                                         : 1;
    }

    static std::string BaseTypeName(std::uint8_t b)
    {
        const char* name = nullptr;
        if (GetEnumDictionary(DataType{}).TryGetName(static_cast<DataType>(b), name) && name != nullptr)
        {
            return name;
        }
        return std::to_string(b);
    }

    bool Fail(const char* format, const ::Kiv::BasicString<char>& name)
    {
        this->errorText = ::Kiv::String::Format(format, name).GetStdString();
        return false;
    }

    using LogLevel = ::Kiv::System::Commons::Diagnostics::Logging::LogLevel;
    template <class... Args>
    static void LogFormat(Args&&... args)
    {
        ::Kiv::System::Commons::Diagnostics::Logging::LogFormat(std::forward<Args>(args)...);
    }

    std::shared_ptr<Meta::ITypeNavigator> navigator;
    DataLayoutSettings settings;
    std::string errorText;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
