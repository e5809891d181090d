#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons
{

// The type codes of every exception class of the system, returned by
// GetTypeCodeInternal. The values are fixed: 256 to 260 the operating-system
// layer, 0x1000 and up the general codes, 0x3000 I/O, 0x4000 PLC, 0x5000 remote
// calls, 0x10000 custom exceptions.
enum class ExceptionTypeId : std::int32_t
{
    Exception = 0,

    Ve = 0x100,
    VeNotExists = 0x101,
    VeAlreadyExists = 0x102,
    VeInvalidPath = 0x103,
    VeAccessDenied = 0x104,

    Common = 0x1000,
    Argument = 0x1001,
    ArgumentNull = 0x1002,
    ArgumentOutOfRange = 0x1003,
    AssertionFailed = 0x1004,
    Database = 0x1005,
    ErrorCode = 0x1006,
    IndexOutOfRange = 0x1007,
    InvalidCast = 0x1008,
    InvalidConfig = 0x1009,
    InvalidDataConnection = 0x100A,
    InvalidOperation = 0x100B,
    KeyNotFound = 0x100C,
    NotAuthorized = 0x100E,
    NotImplemented = 0x100F,
    NotSupported = 0x1010,
    ObjectDisposed = 0x1011,
    OutOfMemory = 0x1012,
    Parse = 0x1013,
    ThreadInterrupt = 0x1014,
    Timeout = 0x1015,
    Xml = 0x1016,
    XmlValidation = 0x1017,
    // Valid codes without a name in the name table: written as numbers.
    InvalidFormat = 0x1018,
    Json = 0x1019,

    Io = 0x3000,
    IoAccessDenied = 0x3001,
    IoAlreadyExists = 0x3002,
    IoEndOfStream = 0x3003,
    IoInvalidPath = 0x3004,
    IoNotExist = 0x3005,
    IoOutOfSpace = 0x3006,

    Plc = 0x4000,
    PlcDivisionByZero = 0x4001,
    PlcIndexOutOfRange = 0x4002,
    PlcStackOverflow = 0x4003,
    PlcString = 0x4004,
    PlcUnhandled = 0x4005,
    PlcUnhandledVectoredException = 0x4006,
    PlcNullReferenceException = 0x4007,
    // No name in the name table either.
    PlcOutOfMemory = 0x4008,

    Rsc = 0x5000,

    Custom = 0x10000,
};

// The name table: every value above except InvalidFormat, Json and
// PlcOutOfMemory; no text for unknown values, so those print as numbers.
const Kiv::EnumDictionary<ExceptionTypeId>& GetEnumDictionary(ExceptionTypeId);

// The name; a value without one is written as its decimal number with failbit set.
std::ostream& operator<<(std::ostream& os, ExceptionTypeId value);
// One word, matched exactly against the names; an unknown word sets failbit and
// leaves the value unchanged.
std::istream& operator>>(std::istream& is, ExceptionTypeId& value);

} // namespace Kiv::System::Commons
