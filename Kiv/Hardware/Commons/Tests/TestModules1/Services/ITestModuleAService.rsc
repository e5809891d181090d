# The service of the test area "TestModules1": published only while its
# module TestModuleA exists and is enabled. Calls reach the module through
# the area manager, pinned for the call.
service Kiv::Hardware::Commons::Tests::TestModules1::Services::ITestModuleAService
provider "Kiv"
factory

method int32_t GetValue()
method int32_t Increment(in int32_t value)
