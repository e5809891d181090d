#include "Tools/overlaycrypt/TolvaneTokenInfo.hpp"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdexcept>

namespace Tools::overlaycrypt {

namespace {

constexpr const char* TokenType = "tolvanetoken";

const std::string& RequiredString(const rapidjson::Value& object, const char* name, std::string& storage)
{
    auto member = object.FindMember(name);
    if (member == object.MemberEnd())
    {
        throw std::runtime_error(fmt::format("json member not found {}", name));
    }
    if (!member->value.IsString())
    {
        throw std::runtime_error(fmt::format("json member is not a string {}", name));
    }
    storage.assign(member->value.GetString(), member->value.GetStringLength());
    return storage;
}

} // namespace

TolvaneTokenInfo::TolvaneTokenInfo()
    : type(TokenType)
    , tokenInfoVersion(1)
{
}

TolvaneTokenInfo::TolvaneTokenInfo(const std::string& bindingType)
    : type(TokenType)
    , tokenInfoVersion(1)
    , bindingType(bindingType)
{
}

TolvaneTokenInfo::TolvaneTokenInfo(std::int32_t keySlot, const std::string& bindingType)
    : type(TokenType)
    , tokenInfoVersion(1)
    , keyslots{keySlot}
    , bindingType(bindingType)
{
}

std::string TolvaneTokenInfo::ToJson() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("type");
    writer.String(type.data(), static_cast<rapidjson::SizeType>(type.size()));
    writer.Key("keyslots");
    writer.StartArray();
    for (std::int32_t slot : keyslots)
    {
        std::string text = std::to_string(slot);
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }
    writer.EndArray();
    writer.Key("tokenInfoVersion");
    writer.Int(tokenInfoVersion);
    writer.Key("bindingType");
    writer.String(bindingType.data(), static_cast<rapidjson::SizeType>(bindingType.size()));
    writer.Key("data");
    writer.StartObject();
    for (const auto& [key, value] : data)
    {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool TolvaneTokenInfo::Parse(const std::string& json)
{
    try
    {
        ParseOrThrow(json);
        return true;
    }
    catch (const std::exception& e)
    {
        GetLogger().Log(log4cplus::ERROR_LOG_LEVEL, "Error while parsing tolvane token info: {}", e.what());
        return false;
    }
}

void TolvaneTokenInfo::ParseOrThrow(const std::string& json)
{
    rapidjson::Document document;
    // Iterative parsing: nesting depth of outside text cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (document.HasParseError() || !document.IsObject())
    {
        throw std::runtime_error("no valid json");
    }

    std::string readType;
    if (RequiredString(document, "type", readType) != TokenType)
    {
        throw std::runtime_error("token type not supported");
    }
    type = readType;

    auto slots = document.FindMember("keyslots");
    if (slots != document.MemberEnd() && slots->value.IsArray())
    {
        for (const auto& element : slots->value.GetArray())
        {
            if (!element.IsString())
            {
                throw std::runtime_error("keyslots array non string found");
            }
            // std::stoi: leading blanks skipped, trailing text ignored, its own "stoi" errors.
            keyslots.push_back(std::stoi(std::string(element.GetString(), element.GetStringLength())));
        }
    }

    auto version = document.FindMember("tokenInfoVersion");
    if (version != document.MemberEnd())
    {
        if (!version->value.IsInt())
        {
            throw std::runtime_error("tokenInfoVersion is not Int");
        }
        tokenInfoVersion = version->value.GetInt();
    }

    RequiredString(document, "bindingType", bindingType);

    auto entries = document.FindMember("data");
    if (entries != document.MemberEnd() && entries->value.IsObject())
    {
        for (const auto& member : entries->value.GetObject())
        {
            if (member.value.IsString())
            {
                data[std::string(member.name.GetString(), member.name.GetStringLength())] =
                    std::string(member.value.GetString(), member.value.GetStringLength());
            }
        }
    }
}

std::string TolvaneTokenInfo::GetData(const std::string& key) const
{
    auto it = data.find(key);
    return it == data.end() ? std::string() : it->second;
}

void TolvaneTokenInfo::SetData(const std::string& key, const std::string& value)
{
    data[key] = value;
}

} // namespace Tools::overlaycrypt
