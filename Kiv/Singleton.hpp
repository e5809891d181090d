#pragma once

#include "Kiv/Exception.hpp"
#include "Kiv/TypeName.hpp"

#include <cstdio>
#include <utility>

namespace Kiv
{

class AppDomain;

// A plain process-global singleton. pInstance is a template static of default
// visibility, so every library of the process, also one loaded later with
// dlopen, refers to the same definition. Takes no lock: instances are created
// and disposed at start-up and tear-down.
template <class T>
class Singleton
{
public:
    // Creates T; a former instance is replaced without being destroyed (and
    // reported on standard output).
    template <class... Args>
    static T& CreateInstance(Args&&... args)
    {
        if (pInstance != nullptr)
        {
            std::printf("ERROR: Singleton instance of type '%s' was created yet!", TypeName<T>().GetName().c_str());
            std::fflush(stdout);
        }
        pInstance = new T(std::forward<Args>(args)...);
        return *pInstance;
    }

    static T& GetInstance()
    {
        if (pInstance == nullptr)
        {
            throw Exception("Singleton instance of type '{0}' was not created yet!", TypeName<T>());
        }
        return *pInstance;
    }

    static bool IsCreated() noexcept { return pInstance != nullptr; }

    static void DisposeInstance()
    {
        if (pInstance != nullptr)
        {
            delete pInstance;
            pInstance = nullptr;
        }
    }

public:
    static T* pInstance;

protected:
    Singleton() = default;
    ~Singleton() = default;
};

template <class T>
T* Singleton<T>::pInstance = nullptr;

// The process's AppDomain pointer is defined once, in libKiv.System.Ve, rather
// than in every object that uses it: a program that does not export its symbols
// still shares it with the libraries it loads.
template <>
AppDomain* Singleton<AppDomain>::pInstance;

} // namespace Kiv
