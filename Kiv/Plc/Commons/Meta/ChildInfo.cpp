#include "Kiv/Plc/Commons/Meta/ChildInfo.hpp"

namespace Kiv::Plc::Commons::Meta
{

const ChildInfo ChildInfo::Empty;

} // namespace Kiv::Plc::Commons::Meta
