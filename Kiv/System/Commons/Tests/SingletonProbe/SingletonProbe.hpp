#pragma once

#include <string>

// Types that the test program and the probe library both instantiate the
// singleton templates for.
namespace KivSingletonProbe
{

struct ProgramValue
{
    int number = 0;
};

struct ProgramService
{
    std::string name = "program";
};

struct LibraryService
{
    std::string name = "library";
};

} // namespace KivSingletonProbe

// The library's entry points, looked up with dlsym.
extern "C"
{
    void* KivProbeAppDomainInstance();
    void* KivProbeProgramValueInstance();
    void* KivProbeFindProgramService();
    void* KivProbeCreateLibraryService();
}
