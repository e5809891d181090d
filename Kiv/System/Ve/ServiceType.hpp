#pragma once

#include <cstdint>
#include <iosfwd>

#include "Kiv/EnumDictionary.hpp"

namespace Kiv::System::Ve
{

// The kind of a service object. The numbers are part of the layer's contract
// (reports and peers print and compare them), so gaps stay unassigned.
enum class ServiceType : std::uint32_t
{
    Process = 0,
    SharedLibrary = 1,
    Semaphore = 2,
    Mutex = 3,
    Thread = 4,
    SharedMemory = 5,
    MessageQueue = 6,
    Socket = 7,
    Timer = 9,
    RWLockService = 10,
    File = 14,
    ConditionVariable = 15,
    TraceController = 16,
    SignalHandler = 17,
    // Has no entry in the name table: it is written as its decimal value.
    NetworkInterfaceInfo = 18
};

// The name table: 14 names, no text for unknown values (value 18 has no
// name).
const Kiv::EnumDictionary<ServiceType>& GetEnumDictionary(ServiceType);

// Writes the name of the table; a value without a name writes its decimal
// value and sets the stream's failbit.
std::ostream& operator<<(std::ostream& os, ServiceType value);

// Reads one whitespace-delimited word and takes the value whose name equals it
// exactly; an unknown word sets failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, ServiceType& value);

} // namespace Kiv::System::Ve
