#include "Kiv/System/Commons/Security/Internal/PrivateFolder.hpp"

#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <sys/stat.h>

namespace Kiv::System::Commons::Security::Internal
{

void PrivateFolder::Create(const String& path)
{
    constexpr mode_t mode = 0700;
    std::vector<std::filesystem::path> missing;
    std::error_code ignored;
    for (std::filesystem::path folder(path.GetStdString()); !folder.empty() && !std::filesystem::exists(folder, ignored);
         folder = folder.parent_path())
    {
        missing.push_back(folder);
        if (folder == folder.parent_path())
        {
            break;
        }
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder)
    {
        // mkdir can only take bits away from 0700; chmod then sets exactly
        // 0700 also under a umask that took the owner's bits.
        if (::mkdir(folder->c_str(), mode) != 0)
        {
            if (errno == EEXIST)
            {
                continue;
            }
            break;
        }
        if (::chmod(folder->c_str(), mode) != 0)
        {
            throw Io::IoException("Cannot set the mode of folder {0}: {1}", String(folder->string()),
                String(std::strerror(errno)));
        }
    }
    // Raises the usual exception for a folder that could not be made, and
    // flushes the new entries.
    Io::Directory::Create(path);
}

} // namespace Kiv::System::Commons::Security::Internal
