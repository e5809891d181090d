#include "Kiv/System/Um.Commons/Operation.hpp"

#include <istream>
#include <ostream>

namespace Kiv::System::Um::Commons
{

const OperationDictionary& GetEnumFlagsDictionary(Operation)
{
    static const OperationDictionary dictionary("",
        {
            {Operation::None, "None"},
            {Operation::Browse, "Browse"},
            {Operation::ReadRoleOperations, "ReadRoleOperations"},
            {Operation::WriteAttribute, "WriteAttribute"},
            {Operation::WriteRoleOperations, "WriteRoleOperations"},
            {Operation::WriteHistorizing, "WriteHistorizing"},
            {Operation::ReadValue, "ReadValue"},
            {Operation::WriteValue, "WriteValue"},
            {Operation::ReadHistory, "ReadHistory"},
            {Operation::InsertHistory, "InsertHistory"},
            {Operation::ModifyHistory, "ModifyHistory"},
            {Operation::DeleteHistory, "DeleteHistory"},
            {Operation::ReceiveEvents, "ReceiveEvents"},
            {Operation::Call, "Call"},
            {Operation::AddReference, "AddReference"},
            {Operation::RemoveReference, "RemoveReference"},
            {Operation::DeleteNode, "DeleteNode"},
            {Operation::AddNode, "AddNode"},
            {Operation::Login, "Login"},
        });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, Operation value)
{
    return GetEnumFlagsDictionary(value).WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, Operation& value)
{
    return GetEnumFlagsDictionary(value).ReadEnumString(is, value);
}

} // namespace Kiv::System::Um::Commons

namespace Kiv
{
bool TryGetEnumValue(const char* text, System::Um::Commons::Operation& value)
{
    return text != nullptr && GetEnumFlagsDictionary(value).TryParse(text, value);
}
} // namespace Kiv
