#include "Kiv/System/Commons/Security/Internal/CertificateFileWriter.hpp"

#include "Kiv/System/Commons/Io/AccessDeniedException.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"

namespace Kiv::System::Commons::Security::Internal
{

void CertificateFileWriter::Write(const String& path, const std::vector<std::uint8_t>& bytes,
    const char* openFailedText, const char* writeFailedText)
{
    if (bytes.empty())
    {
        throw Io::IoException(writeFailedText, path);
    }
    try
    {
        Io::File::WriteAllAtomic(path, bytes);
    }
    catch (const Io::NotExistException&)
    {
        throw Io::IoException(openFailedText, path);
    }
    catch (const Io::AccessDeniedException&)
    {
        throw Io::IoException(openFailedText, path);
    }
    catch (const Kiv::Exception&)
    {
        throw Io::IoException(writeFailedText, path);
    }
}

} // namespace Kiv::System::Commons::Security::Internal
