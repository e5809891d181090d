// Stands in for a tracepoint provider library in the trace controller's
// tests: a library that can be loaded and unloaded and tells which one it is.
extern "C"
{

const char* KivTracepointProbeName()
{
    return KIV_TRACEPOINT_PROBE_NAME;
}

}
