#pragma once

#include "CommonRemoting/RemotingMutexBase.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

namespace CommonRemoting
{

// The library's lock over one recursive framework mutex (process-private,
// with priority inheritance).
class KivRemotingMutex : public RemotingMutexBase
{
public:
    // Throws InvalidOperationException when the operating-system layer gives no mutex.
    KivRemotingMutex();
    ~KivRemotingMutex() override;

    void Lock() override;
    bool TryLock() override;
    void Unlock() override;

private:
    Kiv::System::Commons::Threading::Mutex mutex;
};

} // namespace CommonRemoting
