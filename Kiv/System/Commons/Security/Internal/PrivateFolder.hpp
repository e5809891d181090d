#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Commons::Security::Internal
{

// Creates the folders of the certificate stores. Each folder that does not
// exist yet is made with mode 0700 whatever the umask, so no other user can
// put a file into a store (a root into "trusted/") or list it; folders that
// exist already keep their modes.
class PrivateFolder
{
public:
    PrivateFolder() = delete;

    // Creates the folder and its missing parents; raises the Io exceptions of
    // Io::Directory::Create.
    static void Create(const String& path);
};

} // namespace Kiv::System::Commons::Security::Internal
