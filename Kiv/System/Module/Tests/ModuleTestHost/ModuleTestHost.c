/* A foreign host program in C: loads the module host library, calls one of
 * its entries and then leaves the process to the framework.
 *
 *     ModuleTestHost <library> <entry> <application name> [<acf settings>]
 *
 * Prints "ready" once the entry returned an application domain, then waits
 * (the framework ends the process when the system shuts it down). Exit status
 * 3 when the entry reports a failed set-up (null), 4 when the library or the
 * entry cannot be found, 2 for a bad command line. */
#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>

typedef void* (*ModuleMain)(const char*, const char*);

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        fprintf(stderr, "usage: ModuleTestHost <library> <entry> <name> [<settings>]\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL);
    if (library == NULL)
    {
        fprintf(stderr, "ModuleTestHost: %s\n", dlerror());
        return 4;
    }
    ModuleMain entry = (ModuleMain)dlsym(library, argv[2]);
    if (entry == NULL)
    {
        fprintf(stderr, "ModuleTestHost: no entry %s\n", argv[2]);
        return 4;
    }
    if (entry(argv[3], argc == 5 ? argv[4] : NULL) == NULL)
    {
        printf("failed\n");
        fflush(stdout);
        return 3;
    }
    printf("ready\n");
    fflush(stdout);
    for (;;)
    {
        pause();
    }
}
