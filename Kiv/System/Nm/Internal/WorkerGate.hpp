#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace Kiv::System::Commons::Threading
{
class Thread;
}

namespace Kiv::System::Nm::Internal
{

struct WorkerGateState;

// Bounds how long an owner waits for its worker thread when it stops. The
// worker holds the gate (a Hold for its whole run) while it uses the owner's
// state, and opens it only around a call that may block for long: into a
// subscriber, another process or the broker. A stop that waited its bound in
// vain closes the gate while the worker is inside such a call and goes on, so
// the owner's state may be freed; the worker, back from its call, finds the
// gate closed and leaves its body (Abandoned) without touching the owner. The
// owner hands its thread object to KeepAbandoned instead of joining it.
class WorkerGate
{
public:
    // Raised to a worker back from a call after its owner gave up on it: the
    // body lets it through to its top and returns at once.
    struct Abandoned
    {
    };

    class Hold
    {
    public:
        // Abandoned when the owner gave up before the worker began.
        explicit Hold(WorkerGate& gate);
        // Marks the run finished.
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // Runs the call with the gate open; Abandoned afterwards when the
        // owner gave up meanwhile (the call's own exception is dropped then).
        template <class F>
        std::invoke_result_t<F&> Outside(F&& call)
        {
            using Result = std::invoke_result_t<F&>;
            this->Leave();
            if constexpr (std::is_void_v<Result>)
            {
                try
                {
                    call();
                }
                catch (...)
                {
                    this->Reenter();
                    throw;
                }
                this->Reenter();
            }
            else
            {
                std::optional<Result> result;
                try
                {
                    result.emplace(call());
                }
                catch (...)
                {
                    this->Reenter();
                    throw;
                }
                this->Reenter();
                return std::move(*result);
            }
        }

    private:
        // Opens the gate for a call.
        void Leave();
        // Takes the gate again; Abandoned when it was closed.
        void Reenter();

        std::shared_ptr<WorkerGateState> state;
    };

    WorkerGate();
    ~WorkerGate();
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

    // The owner: true once the worker's Hold has ended, false at the deadline.
    bool WaitFinished(std::chrono::steady_clock::time_point deadline);
    // The owner: closes the gate when the worker can be reached outside its
    // use of the owner's state within the time (it is inside a call); true
    // when closed, after which the worker never touches the owner again;
    // false also when the worker finished meanwhile (join it).
    bool Abandon(std::chrono::milliseconds wait);

    // Keeps the thread object of an abandoned worker (its destructor would
    // wait for the worker) until the worker has left its body.
    void KeepAbandoned(std::unique_ptr<Commons::Threading::Thread> thread);
    // Frees the thread objects of abandoned workers that have left their
    // body; returns how many are still inside it.
    static std::size_t ReapAbandoned();

private:
    std::shared_ptr<WorkerGateState> state;
};

} // namespace Kiv::System::Nm::Internal
