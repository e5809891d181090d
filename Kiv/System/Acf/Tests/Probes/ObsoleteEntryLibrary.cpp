// A component library built for the old SDK: it exports only the old entry.
extern "C" void* DynamicLibrary_Main()
{
    return nullptr;
}
