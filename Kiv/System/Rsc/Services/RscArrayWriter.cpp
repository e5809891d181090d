#include "Kiv/System/Rsc/Services/RscArrayWriter.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Rsc/Services/Internal/RscArrayElementType.hpp"
#include "Kiv/System/Rsc/Services/RemotingWriter.hpp"
#include "Kiv/System/Rsc/Services/RscValue.hpp"

#include <utility>

namespace Kiv::System::Rsc::Services
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::InvalidOperationException;
using Internal::RscArrayElementType;

namespace
{
RemotingWriter* CheckedWriter(RemotingWriter* writer)
{
    if (writer == nullptr)
    {
        throw ArgumentException("WriteElementFunction in RscVariant has to be defined");
    }
    return writer;
}
} // namespace

RscArrayWriter::RscArrayWriter(std::uint32_t length, RscType elementType, WriteElementFunction writeFunction)
    : length(length), elementType(RscArrayElementType::Checked(elementType)), writeFunction(std::move(writeFunction))
{
    if (!this->writeFunction)
    {
        throw ArgumentException("WriteElementFunction in RscVariant has to be defined");
    }
}

RscArrayWriter::RscArrayWriter(
    std::uint32_t length, RscType elementType, RemotingWriter& writer, std::uint32_t dimensions)
    : length(length), dimensions(dimensions), elementType(RscArrayElementType::Checked(elementType)), writer(&writer)
{
}

RscArrayWriter::RscArrayWriter(
    const RscArrayInformation& information, RemotingWriter* writer, std::uint32_t maxStringSize)
    : length(information.length), dimensions(information.dimensions),
      elementType(RscArrayElementType::Checked(information.elementType)), fieldCount(information.fieldCount),
      writer(CheckedWriter(writer)), maxStringSize(maxStringSize)
{
}

void RscArrayWriter::WriteNext(const void* element)
{
    RscArrayElementType::CheckSingleElements(elementType, dimensions);
    WriteElement(elementType, element);
    ++position;
}

void RscArrayWriter::WriteNext(const DateTime& element)
{
    CheckElementType(RscType::DateTime);
    std::uint64_t binary = element.ToBinary();
    WriteNext(static_cast<const void*>(&binary));
}

RscArrayWriter RscArrayWriter::WriteNextArray(std::uint32_t subLength)
{
    if (dimensions < 2)
    {
        throw InvalidOperationException("This element doesn't contain subarrays, use WriteNext to read elements");
    }
    RscArrayInformation information;
    information.length = subLength;
    information.dimensions = dimensions - 1;
    information.elementType = elementType;
    information.fieldCount = fieldCount;
    WriteElement(RscType::Array, &information);
    RscArrayWriter next(*this);
    next.length = subLength;
    next.dimensions = dimensions - 1;
    next.position = 0;
    ++position;
    return next;
}

void RscArrayWriter::WriteRemotingValue(RscType type, const void* element)
{
    RemotingWriter& target = *CheckedWriter(writer);
    if (elementType == RscType::Object)
    {
        // Refused before the type byte, like every value without a raw form.
        if (!RscValue::IsSupported(type))
        {
            throw Kiv::System::Commons::NotSupportedException("RscType {0} not supported.", type);
        }
        target.WriteObjectType(type);
        if (type == RscType::Array)
        {
            target.WriteObjectType(RscArrayElementType::GetOfArrayObject(element));
        }
    }
    RscValue::Write(target, type, element, maxStringSize);
}

void RscArrayWriter::WriteElement(RscType type, const void* element)
{
    if (writeFunction)
    {
        writeFunction(type, element);
    }
    else
    {
        WriteRemotingValue(type, element);
    }
}

void RscArrayWriter::CheckElementType(RscType requested) const
{
    if (requested != elementType)
    {
        throw InvalidOperationException("This instance of RscArrayWriter is not initialized RscType {}", requested);
    }
}

} // namespace Kiv::System::Rsc::Services
