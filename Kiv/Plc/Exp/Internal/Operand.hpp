#pragma once

#include "Kiv/Plc/Exp/Internal/ExpressionBase.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace Kiv::Plc::Exp::Internal
{

// Where an operand's value comes from.
enum class SourceType : std::uint32_t
{
    Value = 1,
    Buffer = 2,
};

// A leaf: a value held in the node (copied when the operand is made), or a
// value read at every evaluation from a data buffer whose start the caller may
// move between evaluations (for example when it swaps buffers). The operand
// owns neither the buffer nor the pointer at the buffer address.
template <class T>
class Operand final : public ExpressionBase<T>
{
public:
    using Ptr = std::shared_ptr<Operand<T>>;
    // The address of the caller's pointer to the start of a data buffer.
    using BufferAddress = const std::uint8_t* const*;

    Operand(Kiv::Plc::Commons::DataType dataType, SourceType source, T value) noexcept
        : ExpressionBase<T>(dataType), source(source), value(value)
    {
    }
    Operand(Kiv::Plc::Commons::DataType dataType, SourceType source, BufferAddress bufferAddress,
        std::uint32_t offset) noexcept
        : ExpressionBase<T>(dataType), source(source), bufferAddress(bufferAddress), offset(offset)
    {
    }

    // The element at the bytes, in host order. I/O frames place values at any
    // offset and the bytes are not T objects, so they are copied, never loaded
    // through a T pointer; a Boolean is a byte, and any non-zero byte is true.
    static T Read(const void* bytes) noexcept
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            std::uint8_t byte = 0;
            std::memcpy(&byte, bytes, sizeof byte);
            return byte != 0;
        }
        else
        {
            T result;
            std::memcpy(&result, bytes, sizeof result);
            return result;
        }
    }

    IExpression::Ptr Clone() const override { return std::make_shared<Operand<T>>(*this); }

    bool Evaluate() override
    {
        throw Kiv::System::Commons::NotSupportedException("Not supported for this kind of expression!");
    }
    void SetOperator(OperatorType) override
    {
        throw Kiv::System::Commons::NotSupportedException("Not supported for this kind of expression!");
    }
    void SetExpressions(const IExpression::Ptr&, const IExpression::Ptr&) override
    {
        throw Kiv::System::Commons::NotImplementedException("Not implemented for this kind of expression!");
    }

    T operator()() const override
    {
        switch (source)
        {
        case SourceType::Value:
            return value;
        case SourceType::Buffer:
            return Read(*bufferAddress + offset);
        }
        throw Kiv::System::Commons::InvalidOperationException("Invalid source type!");
    }

    SourceType GetSource() const noexcept { return source; }
    // Replaces the held value: the previous value of a changed expression.
    void SetValue(T newValue) noexcept { value = newValue; }

private:
    SourceType source;
    T value{};
    BufferAddress bufferAddress = nullptr;
    std::uint32_t offset = 0;
};

} // namespace Kiv::Plc::Exp::Internal
