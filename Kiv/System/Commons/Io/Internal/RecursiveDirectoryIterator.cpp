#include "Kiv/System/Commons/Io/Internal/RecursiveDirectoryIterator.hpp"

#include <boost/filesystem/operations.hpp>

#include <utility>

namespace Kiv::System::Commons::Io::Internal
{

void RecursiveDirectoryIterator::Open(const std::string& directory, boost::system::error_code& errorCode)
{
    this->levels.clear();
    FlatDirectoryIterator first;
    first.Open(directory, errorCode);
    if (!errorCode && !first.AtEnd())
    {
        this->levels.push_back(std::move(first));
    }
}

void RecursiveDirectoryIterator::Increment(boost::system::error_code& errorCode)
{
    errorCode.clear();
    if (this->levels.empty() || this->TryDescend(errorCode))
    {
        return;
    }
    while (!this->levels.empty())
    {
        boost::system::error_code advanceError;
        this->levels.back().Increment(advanceError);
        if (advanceError && !errorCode)
        {
            // The rest of this directory cannot be read; it has ended.
            errorCode = advanceError;
        }
        if (!this->levels.back().AtEnd())
        {
            return;
        }
        this->levels.pop_back();
    }
}

bool RecursiveDirectoryIterator::TryDescend(boost::system::error_code& errorCode)
{
    const std::string& path = this->levels.back().GetPath();
    boost::system::error_code statusError;
    const boost::filesystem::file_status status =
        boost::filesystem::symlink_status(boost::filesystem::path(path), statusError);
    if (statusError)
    {
        // An entry removed meanwhile has nothing to enter; any other failure
        // leaves contents out and is reported.
        if (statusError != boost::system::errc::no_such_file_or_directory)
        {
            errorCode = statusError;
        }
        return false;
    }
    if (!boost::filesystem::is_directory(status))
    {
        return false;
    }
    FlatDirectoryIterator child;
    child.Open(path, errorCode);
    if (errorCode || child.AtEnd())
    {
        return false;
    }
    this->levels.push_back(std::move(child));
    return true;
}

bool RecursiveDirectoryIterator::AtEnd() const
{
    return this->levels.empty();
}

const std::string& RecursiveDirectoryIterator::GetPath() const
{
    return this->levels.back().GetPath();
}

std::string RecursiveDirectoryIterator::GetName() const
{
    return this->levels.back().GetName();
}

} // namespace Kiv::System::Commons::Io::Internal
