#include "Kiv/System/Nm/FutureBase.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Nm/Future.hpp"
#include "Kiv/TypeName.hpp"

namespace Kiv::System::Nm
{

// ImplBase

std::uint64_t FutureBase::ImplBase::Clear(bool valid) noexcept
{
    std::uint64_t word = this->control.load();
    std::uint64_t generation = 0;
    std::uint64_t cleared = 0;
    do
    {
        generation = (word >> GenerationShift) + 1;
        // Dropping the completing bit too: a writer still storing the previous
        // generation's result then fails to publish it.
        cleared = (generation << GenerationShift) | (valid ? ValidBit : 0);
    } while (!this->control.compare_exchange_weak(word, cleared));
    return generation;
}

bool FutureBase::ImplBase::BeginCompletion(std::uint64_t generation) noexcept
{
    std::uint64_t word = this->control.load();
    do
    {
        if ((word >> GenerationShift) != generation || (word & CompletingBit) != 0)
        {
            return false;
        }
    } while (!this->control.compare_exchange_weak(word, word | CompletingBit));
    return true;
}

bool FutureBase::ImplBase::EndCompletion(std::uint64_t generation, bool withException) noexcept
{
    std::uint64_t word = this->control.load();
    std::uint64_t completed = 0;
    do
    {
        if ((word >> GenerationShift) != generation || (word & CompletingBit) == 0)
        {
            return false;
        }
        completed = (word & ValidBit) | HasValueBit | (withException ? HasExceptionBit : 0) |
            (generation << GenerationShift);
    } while (!this->control.compare_exchange_weak(word, completed));
    return true;
}

void FutureBase::ImplBase::CheckForValueAndException() const
{
    const std::uint64_t word = this->control.load();
    if ((word & HasValueBit) == 0)
    {
        ThrowNoValue();
    }
    if ((word & HasExceptionBit) != 0)
    {
        const std::shared_ptr<const IExceptionWrapper> wrapper = this->exception.load();
        if (wrapper != nullptr)
        {
            wrapper->Rethrow();
        }
    }
}

// FutureBase

bool FutureBase::IsValid() const noexcept
{
    const ImplBase* impl = this->GetPImpl();
    return impl != nullptr && impl->IsValid();
}

bool FutureBase::HasValue() const noexcept
{
    const ImplBase* impl = this->GetPImpl();
    return impl != nullptr && impl->HasValue();
}

bool FutureBase::HasException() const noexcept
{
    const ImplBase* impl = this->GetPImpl();
    return impl != nullptr && impl->HasException();
}

void FutureBase::Clear(bool valid)
{
    this->GetWritableImpl().Clear(valid);
}

void FutureBase::CheckForValueAndException() const
{
    const ImplBase* impl = this->GetPImpl();
    if (impl == nullptr)
    {
        ThrowNoValue();
    }
    impl->CheckForValueAndException();
}

FutureBase::ImplBase& FutureBase::GetWritableImpl()
{
    ImplBase* impl = this->GetPImpl();
    if (impl == nullptr)
    {
        throw Kiv::Exception("{}: the future has no shared state, it was moved from.", TypeName<Future<void>>());
    }
    return *impl;
}

void FutureBase::ThrowNoValue()
{
    throw Kiv::Exception("{}: GetValue() called, but no value has been set!", TypeName<Future<void>>());
}

} // namespace Kiv::System::Nm
