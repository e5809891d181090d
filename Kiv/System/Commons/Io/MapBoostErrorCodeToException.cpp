#include "Kiv/System/Commons/Io/MapBoostErrorCodeToException.hpp"

#include "Kiv/System/Commons/Io/AccessDeniedException.hpp"
#include "Kiv/System/Commons/Io/AlreadyExistsException.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Io/OutOfSpaceException.hpp"
#include "Kiv/System/Ve/Internal/FileServiceBase.hpp"

#include <cstdint>
#include <cstring>

namespace Kiv::System::Commons::Io
{

namespace
{

using FileErrorCode = Kiv::System::Ve::Internal::FileServiceBase::FileErrorCode;

// Categories are compared by name: a library built apart may hold its own
// instance of the operating system's category.
FileErrorCode Classify(const boost::system::error_code& errorCode)
{
    if (std::strcmp(errorCode.category().name(), boost::system::system_category().name()) != 0)
    {
        return FileErrorCode::OtherError;
    }
    return Kiv::System::Ve::Internal::FileServiceBase::MapSystemErrorCode(
        static_cast<std::uint32_t>(errorCode.value()));
}

} // namespace

void MapBoostErrorCodeToException(const String& path, const boost::system::error_code& errorCode)
{
    if (!errorCode)
    {
        return;
    }
    switch (Classify(errorCode))
    {
    case FileErrorCode::InvalidPath:
        throw InvalidPathException(InvalidPathException::defaultMessage, path);
    case FileErrorCode::NotExist:
        throw NotExistException(NotExistException::defaultMessage, path);
    case FileErrorCode::AlreadyExists:
        throw AlreadyExistsException(AlreadyExistsException::defaultMessage, path);
    case FileErrorCode::AccessDenied:
        throw AccessDeniedException(AccessDeniedException::defaultMessage, path);
    case FileErrorCode::OutOfSpace:
        throw OutOfSpaceException(OutOfSpaceException::defaultMessage, path);
    default:
        throw IoException("Boost error {} (path '{}')", errorCode.value(), path);
    }
}

void MapBoostErrorCodeToException(
    const String& sourcePath, const String& destinationPath, const boost::system::error_code& errorCode)
{
    if (!errorCode)
    {
        return;
    }
    switch (Classify(errorCode))
    {
    case FileErrorCode::InvalidPath:
        throw InvalidPathException(InvalidPathException::defaultMessage2, sourcePath, destinationPath);
    case FileErrorCode::NotExist:
        throw NotExistException(NotExistException::defaultMessage2, sourcePath, destinationPath);
    case FileErrorCode::AlreadyExists:
        throw AlreadyExistsException(AlreadyExistsException::defaultMessage, destinationPath);
    case FileErrorCode::AccessDenied:
        throw AccessDeniedException(AccessDeniedException::defaultMessage2, sourcePath, destinationPath);
    case FileErrorCode::OutOfSpace:
        throw OutOfSpaceException(OutOfSpaceException::defaultMessage, destinationPath);
    default:
        throw IoException("Boost error {} (source path '{}', destination path '{}')", errorCode.value(), sourcePath,
            destinationPath);
    }
}

} // namespace Kiv::System::Commons::Io
