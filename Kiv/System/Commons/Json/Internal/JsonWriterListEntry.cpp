#include "Kiv/System/Commons/Json/Internal/JsonWriterListEntry.hpp"

#include <cstring>

namespace Kiv::System::Commons::Json::Internal
{

namespace
{

rapidjson::Value CopyName(const char* name, std::size_t length, rapidjson::MemoryPoolAllocator<>& allocator)
{
    return rapidjson::Value(name, static_cast<rapidjson::SizeType>(length), allocator);
}

rapidjson::Value CopyWholeName(const char* name, rapidjson::MemoryPoolAllocator<>& allocator)
{
    return CopyName(name, std::strlen(name), allocator);
}

rapidjson::Value CopyValueName(const char* name, rapidjson::MemoryPoolAllocator<>& allocator)
{
    if (name == nullptr)
    {
        return CopyName("", 0, allocator);
    }
    return CopyName(name, ::strnlen(name, JsonWriterListEntry::maxValueNameLength), allocator);
}

} // namespace

JsonWriterListEntry::JsonWriterListEntry(
    rapidjson::Value& container, rapidjson::MemoryPoolAllocator<>& allocator) noexcept
    : container(&container), allocator(&allocator)
{
}

rapidjson::Value* JsonWriterListEntry::GetTarget() const noexcept
{
    if (this->container->IsObject())
    {
        return this->container;
    }
    if (this->container->IsArray() && !this->container->Empty())
    {
        rapidjson::Value& last = (*this->container)[this->container->Size() - 1];
        return last.IsObject() ? &last : nullptr;
    }
    return nullptr;
}

rapidjson::Value* JsonWriterListEntry::AddMember(
    rapidjson::Value& target, rapidjson::Value& name, rapidjson::Value& value)
{
    target.AddMember(name, value, *this->allocator);
    return &(target.MemberEnd() - 1)->value;
}

rapidjson::Value* JsonWriterListEntry::AddObject(const char* name)
{
    rapidjson::Value* const target = this->GetTarget();
    if (target == nullptr || name == nullptr)
    {
        return nullptr;
    }
    rapidjson::Value memberName = CopyWholeName(name, *this->allocator);
    rapidjson::Value object(rapidjson::kObjectType);
    return this->AddMember(*target, memberName, object);
}

rapidjson::Value* JsonWriterListEntry::AddComplexArray(const char* name)
{
    rapidjson::Value* const target = this->GetTarget();
    if (target == nullptr)
    {
        return nullptr;
    }
    rapidjson::Value memberName;
    if (target == this->container)
    {
        if (name == nullptr)
        {
            return nullptr;
        }
        memberName = CopyWholeName(name, *this->allocator);
    }
    else
    {
        memberName = CopyValueName(name, *this->allocator);
    }
    rapidjson::Value array(rapidjson::kArrayType);
    return this->AddMember(*target, memberName, array);
}

rapidjson::Value* JsonWriterListEntry::InsertValue(const char* name, rapidjson::Value& value)
{
    rapidjson::Value* const target = this->GetTarget();
    if (target == nullptr)
    {
        return nullptr;
    }
    rapidjson::Value memberName = CopyValueName(name, *this->allocator);
    return this->AddMember(*target, memberName, value);
}

bool JsonWriterListEntry::AddComplexArrayObject()
{
    if (!this->container->IsArray())
    {
        return false;
    }
    this->container->PushBack(rapidjson::Value(rapidjson::kObjectType), *this->allocator);
    return true;
}

} // namespace Kiv::System::Commons::Json::Internal
