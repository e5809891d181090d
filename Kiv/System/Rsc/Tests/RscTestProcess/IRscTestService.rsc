# The service that the test program RscTestProcess publishes under "Kiv": a
# typed answer, the identity of the serving process and the three ways an
# implementation can fail a call.
service Kiv::System::Rsc::Tests::RscTestProcess::IRscTestService
provider "Kiv"
factory

method RscString<64> WhoAmI()
method int32_t Add(in int32_t left, in int32_t right)
method RscString<512> Echo(in RscString<512> text, out uint32_t length)
method int32_t GetProcessId()
method SecurityToken GetCallerToken()
method void ThrowInvalidOperation(in RscString<512> message)
method void ThrowNotAuthorized(in RscString<512> operation)
method void ThrowStandard(in RscString<512> message)
