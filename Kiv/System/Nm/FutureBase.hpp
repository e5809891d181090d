#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Kiv::System::Nm
{

// The reading side of an operation that a queue performs later: a handle onto
// a shared state that the performing thread completes and any number of
// copies poll. Nothing here blocks or waits; a caller polls HasValue and then
// reads the value, which raises the operation's failure, if any.
//
// Concurrency of the shared state (ImplBase):
// - All flags live in one atomic control word, so every transition is a
//   single compare-and-swap and no operation ever waits for another thread.
// - Every Clear starts a new generation. A writer completes only the
//   generation it was made for (Internal::Promise remembers it), so a
//   completion that arrives after the state was cleared for a new request is
//   dropped instead of overwriting the new request's state. This is what lets
//   the caller clear a state (to queue the next request on it) while the
//   performing thread is still completing the previous request on it.
// - Value and exception are written before the completion is published and
//   read after it was seen; both are atomics, so a reader racing a later
//   completion reads the newer result, never a torn one.
// - A state has one writer at a time (the thread that performs its requests).
class FutureBase
{
public:
    // Carries the failure of an operation back to the reader.
    class IExceptionWrapper
    {
    public:
        virtual ~IExceptionWrapper() = default;
        // Throws a copy of the held exception.
        [[noreturn]] virtual void Rethrow() const = 0;
    };

    // E is Kiv::Exception, ArgumentException or InvalidOperationException. The
    // copy has E's static type: a derived exception comes back as E.
    template <class E>
    class ExceptionWrapper final : public IExceptionWrapper
    {
    public:
        explicit ExceptionWrapper(const E& exception) : exception(exception) {}

        [[noreturn]] void Rethrow() const override
        {
            throw E(this->exception);
        }

    private:
        E exception;
    };

    class ImplBase
    {
    public:
        ImplBase() noexcept = default;
        explicit ImplBase(bool valid) noexcept : control(valid ? ValidBit : 0) {}
        ImplBase(const ImplBase&) = delete;
        ImplBase& operator=(const ImplBase&) = delete;

        bool IsValid() const noexcept { return (this->control.load() & ValidBit) != 0; }
        bool HasValue() const noexcept { return (this->control.load() & HasValueBit) != 0; }
        bool HasException() const noexcept
        {
            const std::uint64_t word = this->control.load();
            return (word & HasValueBit) != 0 && (word & HasExceptionBit) != 0;
        }

        std::uint64_t GetGeneration() const noexcept { return this->control.load() >> GenerationShift; }

        // Sets the valid flag, drops value and exception, and starts a new
        // generation, which it returns. Never waits.
        std::uint64_t Clear(bool valid) noexcept;

        // The single writer of a generation claims the state, stores the
        // result and publishes it. BeginCompletion is false when the
        // generation was cleared since (the completion is stale) or another
        // completion of it is in progress; EndCompletion is false when the
        // state was cleared while the result was being stored.
        bool BeginCompletion(std::uint64_t generation) noexcept;
        bool EndCompletion(std::uint64_t generation, bool withException) noexcept;

        void StoreException(std::shared_ptr<const IExceptionWrapper> wrapper) noexcept
        {
            this->exception.store(std::move(wrapper));
        }

        // Throws the held exception when the state completed with one;
        // returns when it completed with a value. Throws the "no value"
        // exception when it is not completed.
        void CheckForValueAndException() const;

    private:
        static constexpr std::uint64_t ValidBit = 1;
        static constexpr std::uint64_t HasValueBit = 2;
        static constexpr std::uint64_t HasExceptionBit = 4;
        static constexpr std::uint64_t CompletingBit = 8;
        static constexpr unsigned GenerationShift = 4;

        // Generation above the four flag bits; sequentially consistent.
        std::atomic<std::uint64_t> control{0};
        // The last exception stored; only meaningful while HasExceptionBit is
        // set. A Clear leaves the object in place (releasing it would make the
        // clearing caller wait for the writer); the next exception or the end
        // of the state releases it.
        std::atomic<std::shared_ptr<const IExceptionWrapper>> exception;
    };

    FutureBase() = default;
    FutureBase(const FutureBase&) = default;
    FutureBase(FutureBase&&) noexcept = default;
    FutureBase& operator=(const FutureBase&) = default;
    FutureBase& operator=(FutureBase&&) noexcept = default;
    virtual ~FutureBase() = default;

    // Null only for a future that was moved from.
    virtual ImplBase* GetPImpl() = 0;
    virtual const ImplBase* GetPImpl() const = 0;

    // A future that was moved from reads as invalid and empty.
    bool IsValid() const noexcept;
    bool HasValue() const noexcept;
    bool HasException() const noexcept;

    // Valid flag as given, no value, no exception; a new request can be
    // queued on the state. Safe while the performing thread still completes
    // an earlier request on it: that completion is dropped.
    void Clear(bool valid);

    // Completes the state's current generation with a copy of the exception.
    template <class E>
    void SetException(const E& exception)
    {
        ImplBase& impl = this->GetWritableImpl();
        CompleteWithException(impl, impl.GetGeneration(), exception);
    }

    // Kiv::Exception "{}: GetValue() called, but no value has been set!"
    // (naming Future<void>, whatever the future's type) when not completed;
    // the carried exception when the operation failed.
    void CheckForValueAndException() const;

    // Stores the exception for the given generation; false when the
    // generation is gone.
    template <class E>
    static bool CompleteWithException(ImplBase& impl, std::uint64_t generation, const E& exception)
    {
        // Allocated before the state is claimed, so the claim is never held
        // across an allocation.
        auto wrapper = std::make_shared<const ExceptionWrapper<E>>(exception);
        if (!impl.BeginCompletion(generation))
        {
            return false;
        }
        impl.StoreException(std::move(wrapper));
        return impl.EndCompletion(generation, true);
    }

protected:
    // Raises Kiv::Exception for a future that was moved from.
    ImplBase& GetWritableImpl();
    [[noreturn]] static void ThrowNoValue();
};

} // namespace Kiv::System::Nm
