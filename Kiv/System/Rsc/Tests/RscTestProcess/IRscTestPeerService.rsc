# A second service of the test program on the same provider: its first method
# has the signature of the first method of IRscTestService, so a proxy that
# reaches the wrong service after a reconnect answers with the wrong name.
service Kiv::System::Rsc::Tests::RscTestProcess::IRscTestPeerService
provider "Kiv"
factory

method RscString<64> WhoAmI()
method int32_t Negate(in int32_t value)
