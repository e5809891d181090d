#include "Kiv/System/Commons/Testing/AssertManager.hpp"

namespace Kiv::System::Commons::Testing
{

std::atomic<bool> AssertManager::isCreated{false};

AssertManager& AssertManager::Instance()
{
    static AssertManager instance;
    return instance;
}

AssertManager& AssertManager::GetInstance()
{
    AssertManager& instance = Instance();
    (void)instance.GetMutex();
    isCreated = true;
    return instance;
}

void AssertManager::DisposeInstance()
{
    // Without making a lock only to delete it: the service factory may
    // already be gone.
    if (isCreated)
    {
        Instance().Dispose();
    }
}

void AssertManager::Dispose()
{
    std::lock_guard<std::mutex> guard(this->pointerGuard);
    this->mutex.reset();
}

Threading::Mutex& AssertManager::GetMutex()
{
    std::lock_guard<std::mutex> guard(this->pointerGuard);
    if (!this->mutex)
    {
        this->mutex = std::make_unique<Threading::Mutex>(true);
    }
    return *this->mutex;
}

} // namespace Kiv::System::Commons::Testing
