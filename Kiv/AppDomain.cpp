#include "Kiv/AppDomain.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/RuntimeTypeInfo.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace Kiv
{

template <>
AppDomain* Singleton<AppDomain>::pInstance = nullptr;

namespace
{
[[noreturn]] void ThrowLockFailure(const char* operation, int error)
{
    throw Exception("AppDomain: {0} failed: {1}", operation, std::strerror(error));
}
} // namespace

class AppDomain::ReadGuard
{
public:
    explicit ReadGuard(pthread_rwlock_t& lock) : lock(lock)
    {
        if (const int error = pthread_rwlock_rdlock(&lock); error != 0)
        {
            ThrowLockFailure("pthread_rwlock_rdlock", error);
        }
    }
    ~ReadGuard() { pthread_rwlock_unlock(&lock); }
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;

private:
    pthread_rwlock_t& lock;
};

class AppDomain::WriteGuard
{
public:
    explicit WriteGuard(pthread_rwlock_t& lock) : lock(lock)
    {
        if (const int error = pthread_rwlock_wrlock(&lock); error != 0)
        {
            ThrowLockFailure("pthread_rwlock_wrlock", error);
        }
    }
    ~WriteGuard() { pthread_rwlock_unlock(&lock); }
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;

private:
    pthread_rwlock_t& lock;
};

AppDomain::AppDomain()
{
    if (const int error = pthread_rwlock_init(&lock, nullptr); error != 0)
    {
        ThrowLockFailure("pthread_rwlock_init", error);
    }
}

AppDomain::~AppDomain()
{
    // One entry left is expected at this point (the host's own); more mean a
    // library forgot to dispose its singletons.
    if (registry.size() > 1)
    {
        for (const auto& entry : registry)
        {
            std::cout << "WARN: singleton of type '" << entry.first.name()
                      << "' was not disposed. Call DisposeInstance() on it, in IComponent::Dispose()." << std::endl;
        }
    }
    registry.clear();
    pthread_rwlock_destroy(&lock);
}

std::vector<String> AppDomain::GetSingletonsTypeName() const
{
    std::vector<String> names;
    ReadGuard guard(lock);
    names.reserve(registry.size());
    for (const auto& entry : registry)
    {
        names.push_back(RuntimeTypeInfo::RemoveKeyword(RuntimeTypeInfo::DemangleSymbol(entry.first.name()), "class "));
    }
    return names;
}

bool AppDomain::AddSingleton(const std::type_info& type, void* instance)
{
    WriteGuard guard(lock);
    auto [position, inserted] = registry.try_emplace(std::type_index(type), instance);
    if (inserted)
    {
        return true;
    }
    if (position->second == nullptr)
    {
        position->second = instance;
        return true;
    }
    return false;
}

void* AppDomain::FindSingleton(const std::type_info& type) const
{
    ReadGuard guard(lock);
    const auto position = registry.find(std::type_index(type));
    return position != registry.end() ? position->second : nullptr;
}

void AppDomain::RemoveSingleton(const std::type_info& type)
{
    WriteGuard guard(lock);
    registry.erase(std::type_index(type));
}

} // namespace Kiv
