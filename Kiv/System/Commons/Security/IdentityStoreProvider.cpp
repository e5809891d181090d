#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"

namespace Kiv::System::Commons::Security
{

void IdentityStoreProvider::AddSearchPath(const String& path, bool isEditPath)
{
    this->searchPaths.push_back(path);
    if (isEditPath)
    {
        this->editPath = path;
    }
}

} // namespace Kiv::System::Commons::Security
