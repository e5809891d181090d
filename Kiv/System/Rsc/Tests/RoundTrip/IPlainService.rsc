# A service whose factory demands no authorisation: its factory hands out the
# plain implementation and never looks at the authorizator.
service Kiv::System::Rsc::Tests::RoundTrip::IPlainService
provider ""
factory

method int32_t Twice(in int32_t value)
# The token of the security context current while the request is served; 0 without one.
method SecurityToken SeenToken()
