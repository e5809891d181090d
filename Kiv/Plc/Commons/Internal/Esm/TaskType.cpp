#include "Kiv/Plc/Commons/Internal/Esm/TaskType.hpp"

namespace Kiv::Plc::Commons::Internal::Esm
{

const Kiv::EnumDictionary<TaskType>& GetEnumDictionary(TaskType)
{
    static const Kiv::EnumDictionary<TaskType> dictionary("",
        {
            {TaskType::None, "None"},
            {TaskType::Idle, "Idle"},
            {TaskType::Cyclic, "Cyclic"},
            {TaskType::PreDefinedEvent, "PreDefinedEvent"},
            {TaskType::UserDefinedEvent, "UserDefinedEvent"},
        });
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Internal::Esm
