#include "Kiv/System/Commons/ExceptionTypeId.hpp"

namespace Kiv::System::Commons
{

const Kiv::EnumDictionary<ExceptionTypeId>& GetEnumDictionary(ExceptionTypeId)
{
    static const Kiv::EnumDictionary<ExceptionTypeId> dictionary(
        "", {
                {ExceptionTypeId::Exception, "Exception"},
                {ExceptionTypeId::Ve, "Ve"},
                {ExceptionTypeId::VeNotExists, "VeNotExists"},
                {ExceptionTypeId::VeAlreadyExists, "VeAlreadyExists"},
                {ExceptionTypeId::VeInvalidPath, "VeInvalidPath"},
                {ExceptionTypeId::VeAccessDenied, "VeAccessDenied"},
                {ExceptionTypeId::Common, "Common"},
                {ExceptionTypeId::Argument, "Argument"},
                {ExceptionTypeId::ArgumentNull, "ArgumentNull"},
                {ExceptionTypeId::ArgumentOutOfRange, "ArgumentOutOfRange"},
                {ExceptionTypeId::AssertionFailed, "AssertionFailed"},
                {ExceptionTypeId::Database, "Database"},
                {ExceptionTypeId::ErrorCode, "ErrorCode"},
                {ExceptionTypeId::IndexOutOfRange, "IndexOutOfRange"},
                {ExceptionTypeId::InvalidCast, "InvalidCast"},
                {ExceptionTypeId::InvalidConfig, "InvalidConfig"},
                {ExceptionTypeId::InvalidDataConnection, "InvalidDataConnection"},
                {ExceptionTypeId::InvalidOperation, "InvalidOperation"},
                {ExceptionTypeId::KeyNotFound, "KeyNotFound"},
                {ExceptionTypeId::NotAuthorized, "NotAuthorized"},
                {ExceptionTypeId::NotImplemented, "NotImplemented"},
                {ExceptionTypeId::NotSupported, "NotSupported"},
                {ExceptionTypeId::ObjectDisposed, "ObjectDisposed"},
                {ExceptionTypeId::OutOfMemory, "OutOfMemory"},
                {ExceptionTypeId::Parse, "Parse"},
                {ExceptionTypeId::ThreadInterrupt, "ThreadInterrupt"},
                {ExceptionTypeId::Timeout, "Timeout"},
                {ExceptionTypeId::Xml, "Xml"},
                {ExceptionTypeId::XmlValidation, "XmlValidation"},
                {ExceptionTypeId::Io, "Io"},
                {ExceptionTypeId::IoAccessDenied, "IoAccessDenied"},
                {ExceptionTypeId::IoAlreadyExists, "IoAlreadyExists"},
                {ExceptionTypeId::IoEndOfStream, "IoEndOfStream"},
                {ExceptionTypeId::IoInvalidPath, "IoInvalidPath"},
                {ExceptionTypeId::IoNotExist, "IoNotExist"},
                {ExceptionTypeId::IoOutOfSpace, "IoOutOfSpace"},
                {ExceptionTypeId::Plc, "Plc"},
                {ExceptionTypeId::PlcDivisionByZero, "PlcDivisionByZero"},
                {ExceptionTypeId::PlcIndexOutOfRange, "PlcIndexOutOfRange"},
                {ExceptionTypeId::PlcStackOverflow, "PlcStackOverflow"},
                {ExceptionTypeId::PlcString, "PlcString"},
                {ExceptionTypeId::PlcUnhandled, "PlcUnhandled"},
                {ExceptionTypeId::PlcUnhandledVectoredException, "PlcUnhandledVectoredException"},
                {ExceptionTypeId::PlcNullReferenceException, "PlcNullReferenceException"},
                {ExceptionTypeId::Rsc, "Rsc"},
                {ExceptionTypeId::Custom, "Custom"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, ExceptionTypeId value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, ExceptionTypeId& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons
