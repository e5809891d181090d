#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Singleton.hpp"

#include <pthread.h>

#include <map>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Kiv
{

// The registry of the process's singletons, keyed by their class. One per
// process (Singleton<AppDomain>); libraries find the log manager, the service
// factory and the other per-process managers through it. Types are compared as
// the platform's type_info does (by mangled name), so a type seen from two
// shared objects is one key.
//
// Locking: the read-write lock guards the registry. It is held only while the
// map is read or changed, never while an instance is built or destroyed.
// The AppDomain does not own the instances: each is destroyed by its own
// DisposeInstance.
class AppDomain
{
public:
    AppDomain();
    ~AppDomain();

    AppDomain(const AppDomain&) = delete;
    AppDomain& operator=(const AppDomain&) = delete;

    // One readable type name per entry, in registry order (demangled, "class "
    // removed).
    std::vector<String> GetSingletonsTypeName() const;

    // Enters the instance under the type (write lock). False when the type
    // already holds a non-null instance; an entry holding null is free.
    bool AddSingleton(const std::type_info& type, void* instance);
    // The instance of the type, or null (read lock).
    void* FindSingleton(const std::type_info& type) const;
    // Erases the type's entry; none is no error (write lock).
    void RemoveSingleton(const std::type_info& type);

private:
    class ReadGuard;
    class WriteGuard;

    std::map<std::type_index, void*> registry;
    mutable pthread_rwlock_t lock;
};

} // namespace Kiv
