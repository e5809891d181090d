#include "Kiv/System/Commons/Io/Internal/FlatDirectoryIterator.hpp"

namespace Kiv::System::Commons::Io::Internal
{

void FlatDirectoryIterator::Open(const std::string& directory, boost::system::error_code& errorCode)
{
    this->prefix = directory;
    if (!this->prefix.empty() && this->prefix.back() != '/')
    {
        this->prefix += '/';
    }
    this->iterator = boost::filesystem::directory_iterator(boost::filesystem::path(directory), errorCode);
    this->UpdatePath();
}

void FlatDirectoryIterator::Increment(boost::system::error_code& errorCode)
{
    this->iterator.increment(errorCode);
    if (errorCode)
    {
        this->iterator = boost::filesystem::directory_iterator();
    }
    this->UpdatePath();
}

bool FlatDirectoryIterator::AtEnd() const
{
    return this->iterator == boost::filesystem::directory_iterator();
}

const std::string& FlatDirectoryIterator::GetPath() const
{
    return this->path;
}

std::string FlatDirectoryIterator::GetName() const
{
    return this->iterator->path().filename().string();
}

void FlatDirectoryIterator::UpdatePath()
{
    if (this->AtEnd())
    {
        this->path.clear();
        return;
    }
    this->path = this->prefix + this->GetName();
}

} // namespace Kiv::System::Commons::Io::Internal
