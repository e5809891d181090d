#pragma once

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "Kiv/System/Ve/Internal/Linux/IpcCondVarService.hpp"
#include "Kiv/System/Ve/Internal/Linux/IpcMutexService.hpp"

namespace Kiv::System::Ve::Tests
{

// What the process-shared tests place in memory that parent and children
// share. The fields other than the synchronisation objects are touched only
// while the mutex is held.
struct IpcSharedBlock
{
    Internal::Linux::IpcMutexService mutex;
    Internal::Linux::IpcCondVarService condition;
    std::int64_t counter = 0;
    std::int32_t flag = 0;
};

// An IpcSharedBlock in an anonymous shared mapping, which forked children
// share with the parent.
class AnonymousSharedBlock
{
public:
    AnonymousSharedBlock()
    {
        void* memory = ::mmap(nullptr, sizeof(IpcSharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                              -1, 0);
        if (memory != MAP_FAILED)
        {
            block = new (memory) IpcSharedBlock();
        }
    }
    ~AnonymousSharedBlock()
    {
        if (block != nullptr)
        {
            // No Destroy of the POSIX objects: a child killed while waiting
            // would make destroying the condition variable wait for ever.
            block->~IpcSharedBlock();
            ::munmap(block, sizeof(IpcSharedBlock));
        }
    }
    AnonymousSharedBlock(const AnonymousSharedBlock&) = delete;
    AnonymousSharedBlock& operator=(const AnonymousSharedBlock&) = delete;

    IpcSharedBlock* block = nullptr;
};

} // namespace Kiv::System::Ve::Tests
