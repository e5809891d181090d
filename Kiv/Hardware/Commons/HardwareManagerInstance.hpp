#pragma once

#include "Kiv/Exception.hpp"
#include "Kiv/Hardware/Commons/Internal/ServedManagerSlot.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/TypeName.hpp"

#include <chrono>
#include <memory>

namespace Kiv::Hardware::Commons
{

// The process singleton of a hardware area's manager TManager (derived from
// HardwareComponentManagerBase) and its lifetime towards service calls.
//
// The component creates it in Initialize and disposes it in Dispose, on the
// framework's thread, which alone uses GetInstance. A service call runs on a
// remote-call thread and reaches the manager only through a Pin, which keeps
// it alive and set up for the call:
//
//     void FanControlServiceImpl::GetSpeed() { Pin manager; ... manager->GetFanControlModule() ... }
//
// DisposeInstance first withdraws the manager (a later Pin raises the
// singleton error), waits at most pinnedCallsWait for pinned calls, and only
// then disposes and frees it. When calls still run after the wait, the
// manager is left in place (reported): freeing it under them would crash.
template <class TManager>
class HardwareManagerInstance
{
public:
    HardwareManagerInstance() = delete;

    // An existing instance is reported and replaced (Singleton<TManager>).
    template <class... Args>
    static TManager& CreateInstance(Args&&... args)
    {
        TManager& manager = Singleton<TManager>::CreateInstance(std::forward<Args>(args)...);
        slot.Serve(&manager);
        return manager;
    }

    // Kiv::Exception "Singleton instance of type '{0}' was not created yet!"
    // when there is none.
    static TManager& GetInstance()
    {
        return Singleton<TManager>::GetInstance();
    }

    static bool IsCreated() noexcept
    {
        return Singleton<TManager>::IsCreated();
    }

    // The singleton error when there is none; the failure of the manager's
    // Dispose after the manager was freed.
    static void DisposeInstance()
    {
        TManager* manager = &GetInstance();
        Singleton<TManager>::pInstance = nullptr;
        if (!slot.Withdraw(pinnedCallsWait, TypeName<TManager>().GetName().CStr()))
        {
            return;
        }
        std::unique_ptr<TManager> owned(manager);
        owned->Dispose();
    }

    // One service call's hold on the manager.
    class Pin
    {
    public:
        Pin() : manager(static_cast<TManager*>(slot.Pin()))
        {
            if (this->manager == nullptr)
            {
                throw Kiv::Exception("Singleton instance of type '{0}' was not created yet!", TypeName<TManager>());
            }
        }
        ~Pin()
        {
            slot.Unpin();
        }
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

        TManager* operator->() const noexcept { return this->manager; }
        TManager& operator*() const noexcept { return *this->manager; }

    private:
        TManager* manager;
    };

    // How long DisposeInstance waits for pinned service calls.
    static inline std::chrono::milliseconds pinnedCallsWait{std::chrono::seconds(30)};

    static std::uint32_t GetPinCount() { return slot.GetPinCount(); }

private:
    static inline Internal::ServedManagerSlot slot;
};

} // namespace Kiv::Hardware::Commons
