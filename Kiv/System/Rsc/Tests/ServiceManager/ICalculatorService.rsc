# A service whose test factory stamps every implementation with the origin it
# was made for, so that a test sees which publisher served a lookup.
service Kiv::System::Rsc::Tests::ServiceManager::ICalculatorService
provider "Kiv"

method int32_t Add(in int32_t left, in int32_t right)
method int32_t Origin()
