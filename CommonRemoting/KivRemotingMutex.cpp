#include "CommonRemoting/KivRemotingMutex.hpp"

namespace CommonRemoting
{

KivRemotingMutex::KivRemotingMutex() : mutex(true)
{
}

KivRemotingMutex::~KivRemotingMutex() = default;

void KivRemotingMutex::Lock()
{
    this->mutex.Lock();
}

bool KivRemotingMutex::TryLock()
{
    return this->mutex.TryLock();
}

void KivRemotingMutex::Unlock()
{
    this->mutex.Unlock();
}

} // namespace CommonRemoting
