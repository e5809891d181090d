#include "Kiv/System/Commons/Tests/SingletonProbe/SingletonProbe.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Singleton.hpp"

namespace
{
using ProgramService = Kiv::AppDomainSingleton<KivSingletonProbe::ProgramService>;
using LibraryService = Kiv::AppDomainSingleton<KivSingletonProbe::LibraryService>;
} // namespace

extern "C"
{

void* KivProbeAppDomainInstance()
{
    return Kiv::Singleton<Kiv::AppDomain>::pInstance;
}

void* KivProbeProgramValueInstance()
{
    return Kiv::Singleton<KivSingletonProbe::ProgramValue>::pInstance;
}

void* KivProbeFindProgramService()
{
    return ProgramService::IsCreated() ? &ProgramService::GetInstance() : nullptr;
}

void* KivProbeCreateLibraryService()
{
    return &LibraryService::CreateInstance();
}

} // extern "C"
