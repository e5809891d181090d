// A library that exports no component library entry at all.
extern "C" int KivAcfNoEntryProbe()
{
    return 1;
}
