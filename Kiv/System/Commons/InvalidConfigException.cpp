#include "Kiv/System/Commons/InvalidConfigException.hpp"

namespace Kiv::System::Commons
{

InvalidConfigException::InvalidConfigException(const String& configuration, const Kiv::Exception& inner)
    : CommonException(ExceptionTypeId::InvalidConfig, String::Format(defaultMessage, configuration), inner, 0)
{
}

std::shared_ptr<Kiv::Exception> InvalidConfigException::Clone() const
{
    return std::make_shared<InvalidConfigException>(*this);
}

} // namespace Kiv::System::Commons
