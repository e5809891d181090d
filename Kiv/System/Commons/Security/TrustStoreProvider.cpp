#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"

namespace Kiv::System::Commons::Security
{

void TrustStoreProvider::AddSearchPath(const String& path, bool isEditPath)
{
    this->searchPaths.push_back(path);
    if (isEditPath)
    {
        this->editPath = path;
    }
}

} // namespace Kiv::System::Commons::Security
