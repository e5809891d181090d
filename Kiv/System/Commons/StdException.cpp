#include "Kiv/System/Commons/StdException.hpp"

#include "Kiv/TypeName.hpp"

#include <typeinfo>

namespace Kiv::System::Commons
{

namespace
{

String WhatText(const std::exception& exception)
{
    const char* text = exception.what();
    return text != nullptr ? String(text) : String();
}

} // namespace

StdException::StdException(const std::exception& exception)
    : CommonException(typeIdValue,
          String::Format(
              defaultMessage, TypeName<std::exception>(typeid(exception).name(), false), WhatText(exception)),
          0),
      stdException(exception)
{
}

std::shared_ptr<Kiv::Exception> StdException::Clone() const
{
    return std::make_shared<StdException>(*this);
}

} // namespace Kiv::System::Commons
