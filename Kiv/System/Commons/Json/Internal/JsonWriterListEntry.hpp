#pragma once

#include <rapidjson/document.h>

namespace Kiv::System::Commons::Json::Internal
{

// One container that a writer has open: an object, or an array whose items
// are objects. Members go to the object itself, or to the last item of the
// array. The entry refers to the container and the document's allocator and
// owns neither.
//
// Member names are copied into the document, so a caller's name may go away
// right after the call. Names of values (and of arrays inside array items)
// are cut to their first maxValueNameLength characters, and a null one there
// is the empty name; names of objects (and of arrays inside objects) are kept
// whole and must not be null.
class JsonWriterListEntry
{
public:
    static constexpr unsigned maxValueNameLength = 512;

    JsonWriterListEntry(rapidjson::Value& container, rapidjson::MemoryPoolAllocator<>& allocator) noexcept;

    // The new member's value; null when there is nowhere to put it (an array
    // without items yet) or the name is null.
    rapidjson::Value* AddObject(const char* name);
    rapidjson::Value* AddComplexArray(const char* name);
    // Moves value in (leaving it null); null when there is nowhere to put it.
    rapidjson::Value* InsertValue(const char* name, rapidjson::Value& value);
    // Appends an empty object to an array container; false for an object.
    bool AddComplexArrayObject();

    bool IsArray() const noexcept { return this->container->IsArray(); }

private:
    // The container itself, or the last item of an array; null when an array
    // has no item yet.
    rapidjson::Value* GetTarget() const noexcept;
    rapidjson::Value* AddMember(rapidjson::Value& target, rapidjson::Value& name, rapidjson::Value& value);

    rapidjson::Value* container;
    rapidjson::MemoryPoolAllocator<>* allocator;
};

} // namespace Kiv::System::Commons::Json::Internal
