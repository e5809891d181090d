#pragma once

#include "Kiv/BasicString.hpp"

#include <rapidjson/document.h>

namespace Kiv::System::Commons::Json::Internal
{

// One node that the caller of a reader has entered: an object (the root or a
// member or an item of an array of objects) or an array of objects. Each node
// has a cursor over its members or items. A node refers into the reader's
// document and owns nothing.
//
// Cursor rules: a new node stands before its first element. NextElement steps
// onto the first element, then to each further one, and returns false once it
// has passed the last (and keeps returning false). RestoreElementPosition
// returns to the saved position, where position 0 always means "before the
// first element", and resets the saved position.
class JsonReaderNodeAdapter
{
public:
    virtual ~JsonReaderNodeAdapter() = default;

    // The value at the cursor (for an array node: the array itself); null when
    // the cursor is not on an element.
    virtual const rapidjson::Value* GetValue() const = 0;
    // The value of the first member of that name (up to its first NUL), or
    // null; the cursor does not move.
    virtual const rapidjson::Value* Find(const String& name) const = 0;
    // The member name at the cursor, or null.
    virtual const char* GetName() const = 0;
    virtual bool NextElement() = 0;
    virtual void SwitchToFirstElement() = 0;
    virtual void SaveElementPosition() = 0;
    virtual void RestoreElementPosition() = 0;
};

} // namespace Kiv::System::Commons::Json::Internal
