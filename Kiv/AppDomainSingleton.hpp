#pragma once

#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/TypeName.hpp"

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Kiv
{

// Base of classes whose one instance per process lives in the AppDomain,
// registered under T's own type identity:
//
//     class LogManager : public AppDomainSingleton<LogManager> { ... };
//     LogManager::CreateInstance(settings);
//     LogManager::GetInstance().Foo();
//     LogManager::DisposeInstance();
//
// CreateInstance<Derived>(args...) builds a class derived from T (T then needs
// a virtual destructor) and registers it under T, as the service factory does.
template <class T>
class AppDomainSingleton
{
public:
    template <class Derived = T, class... Args>
    static T& CreateInstance(Args&&... args)
    {
        static_assert(std::is_base_of_v<T, Derived>, "the instance must be a T");
        static_assert(std::is_same_v<T, Derived> || std::has_virtual_destructor_v<T>,
            "T is destroyed through its own type");
        AppDomain& appDomain = Singleton<AppDomain>::GetInstance();
        if (appDomain.FindSingleton(typeid(T)) != nullptr)
        {
            throw Exception("AppDomain Singleton instance of type '{0}' was created yet!", TypeName<T>());
        }
        // Built outside the lock: a constructor may create or look up other
        // singletons.
        std::unique_ptr<T> instance(new Derived(std::forward<Args>(args)...));
        if (!Singleton<AppDomain>::GetInstance().AddSingleton(typeid(T), static_cast<void*>(instance.get())))
        {
            // Another thread won the race; its instance stays, ours goes.
            throw Exception("AppDomain Singleton of type '{0}' has been added yet", TypeName<T>());
        }
        return *instance.release();
    }

    static T& GetInstance()
    {
        void* instance = Singleton<AppDomain>::GetInstance().FindSingleton(typeid(T));
        if (instance == nullptr)
        {
            throw Exception("AppDomain Singleton instance of type '{0}' was not created yet!", TypeName<T>());
        }
        return *static_cast<T*>(instance);
    }

    static bool IsCreated()
    {
        return Singleton<AppDomain>::IsCreated() &&
               Singleton<AppDomain>::GetInstance().FindSingleton(typeid(T)) != nullptr;
    }

    // Destroys the instance, then removes the entry; harmless when there is
    // none. The entry stays while the destructor runs, so the instance can
    // still be found from it.
    static void DisposeInstance()
    {
        if (!Singleton<AppDomain>::IsCreated())
        {
            return;
        }
        AppDomain& appDomain = Singleton<AppDomain>::GetInstance();
        void* instance = appDomain.FindSingleton(typeid(T));
        if (instance == nullptr)
        {
            return;
        }
        delete static_cast<T*>(instance);
        appDomain.RemoveSingleton(typeid(T));
    }

protected:
    AppDomainSingleton() = default;
    ~AppDomainSingleton() = default;
};

} // namespace Kiv
