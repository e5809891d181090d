#include "Kiv/System/Rsc/Services/RscArrayReader.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Services/Internal/RscArrayElementType.hpp"
#include "Kiv/System/Rsc/Services/RemotingReader.hpp"
#include "Kiv/System/Rsc/Services/RscValue.hpp"

#include <utility>

namespace Kiv::System::Rsc::Services
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::InvalidOperationException;
using Internal::RscArrayElementType;

namespace
{
RemotingReader* CheckedReader(RemotingReader* reader)
{
    if (reader == nullptr)
    {
        throw ArgumentException("ReadElementFunction in RscVariant has to be defined");
    }
    return reader;
}
} // namespace

RscArrayReader::RscArrayReader(std::uint32_t length, RscType elementType, ReadElementFunction readFunction)
    : length(length), elementType(RscArrayElementType::Checked(elementType)), readFunction(std::move(readFunction))
{
    if (!this->readFunction)
    {
        throw ArgumentException("ReadElementFunction in RscVariant has to be defined");
    }
}

RscArrayReader::RscArrayReader(std::uint32_t length, RscType elementType, RemotingReader& reader)
    : length(length), elementType(RscArrayElementType::Checked(elementType)), reader(&reader)
{
}

RscArrayReader::RscArrayReader(
    const RscArrayInformation& information, RemotingReader* reader, std::uint32_t maxStringSize)
    : length(information.length), dimensions(information.dimensions),
      elementType(RscArrayElementType::Checked(information.elementType)), fieldCount(information.fieldCount),
      maxStringSize(maxStringSize), reader(CheckedReader(reader))
{
}

void RscArrayReader::ReadNext(void* element)
{
    RscArrayElementType::CheckSingleElements(elementType, dimensions);
    RscType received = ReadElement(elementType, element);
    if (received != elementType)
    {
        throw InvalidOperationException("Received unexpected type {}", received);
    }
    ++position;
}

void RscArrayReader::ReadNext(DateTime& element)
{
    CheckElementType(RscType::DateTime);
    std::uint64_t binary = 0;
    ReadNext(static_cast<void*>(&binary));
    element = DateTime::FromBinary(binary);
}

RscArrayReader RscArrayReader::ReadNextArray()
{
    RscArrayInformation information;
    information.elementType = elementType;
    RscType received = ReadElement(RscType::Array, &information);
    if (received != RscType::Array)
    {
        throw InvalidOperationException("Received unexpcted type {}", received);
    }
    RscArrayReader next(*this);
    next.length = information.length;
    next.dimensions = dimensions - 1;
    next.position = 0;
    ++position;
    return next;
}

void RscArrayReader::CheckReadArgument(RscType type, std::uint32_t size) const
{
    if (type != elementType)
    {
        throw InvalidOperationException("This instance of RscArrayReader is not initialized RscType {}", type);
    }
    if (dimensions > 1)
    {
        throw InvalidOperationException("This element contains subarrays, please use ReadNextArray instead");
    }
    if (size != maxStringSize)
    {
        throw InvalidOperationException("Size of current doesn't fit to maxStringSize");
    }
}

RscType RscArrayReader::ReadRemotingValue(RscType type, void* element)
{
    RemotingReader& source = *CheckedReader(reader);
    if (elementType == RscType::Object)
    {
        type = source.ReadObjectType();
        if (type == RscType::Array)
        {
            RscArrayElementType::SetOfArrayObject(element, source.ReadObjectType());
        }
    }
    RscValue::Read(source, type, element, maxStringSize);
    return type;
}

RscType RscArrayReader::ReadElement(RscType type, void* element)
{
    return readFunction ? readFunction(type, element) : ReadRemotingValue(type, element);
}

void RscArrayReader::CheckElementType(RscType requested) const
{
    if (requested != elementType)
    {
        throw InvalidOperationException("This instance of RscArrayReader is not initialized RscType {}", requested);
    }
}

} // namespace Kiv::System::Rsc::Services
