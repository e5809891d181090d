// A test-only library that the shared-library tests load: one exported
// function and enough initialised data that locking its segments shows in the
// process's locked-memory count.
#include <cstddef>

extern "C"
{

__attribute__((visibility("default"))) unsigned char kivSegmentProbeData[256 * 1024] = {1};

__attribute__((visibility("default"))) int KivSegmentProbeAnswer()
{
    return 42 + kivSegmentProbeData[0] - 1;
}

} // extern "C"
