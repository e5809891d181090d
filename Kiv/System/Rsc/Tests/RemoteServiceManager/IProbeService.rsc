# A secured test service whose answers tell what the serving side saw: the
# token of the call's security context, plus a plain computation and the two
# stream directions for measuring calls.
service Kiv::System::Rsc::Tests::RemoteServiceManager::IProbeService
provider "Kiv"
authorize
factory

method SecurityToken CurrentToken()
method int32_t Twice(in int32_t value)
# Twice of an in-process probe, called with the system's rights (no security context).
method int32_t TwiceAsSystem(in int32_t value)
method uint32_t Upload(stream in content)
method uint32_t Download(in uint32_t length, stream out content)
