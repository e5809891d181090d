#pragma once

namespace Kiv::Plc::Commons::Meta
{

class DataTag;

// Moves the tag of a pointer or reference variable to the changed program in a
// download change: true when the target has moved and the tag is to switch to
// its change address.
class IChangeNavigator
{
public:
    virtual ~IChangeNavigator() = default;

    virtual bool ChangeReference(const DataTag& tag) = 0;
    virtual bool ChangePointer(const DataTag& tag) = 0;
};

} // namespace Kiv::Plc::Commons::Meta
