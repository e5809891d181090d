#include "Kiv/System/Commons/Xml/Internal/PathConfinement.hpp"

#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"

#include <string_view>
#include <vector>

namespace Kiv::System::Commons::Xml::Internal
{

namespace
{

// The names of a path; empty elements and "." carry no name.
std::vector<std::string_view> SplitElements(const String& path)
{
    std::vector<std::string_view> elements;
    const std::string_view text(path.data(), path.size());
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find('/', start);
        if (end == std::string_view::npos)
        {
            end = text.size();
        }
        const std::string_view element = text.substr(start, end - start);
        if (!element.empty() && element != ".")
        {
            elements.push_back(element);
        }
        start = end + 1;
    }
    return elements;
}

} // namespace

String PathConfinement::MakeAbsolute(const String& path)
{
    const String absolute = Io::Path::IsRelative(path) ? Io::Path::Combine(Io::Directory::GetCurrent(), path) : path;
    return Io::Path::GetCanonicalPath(absolute);
}

String PathConfinement::Confine(const String& path, const String& root)
{
    // A NUL would end the path early for the operating system but not here.
    if (path.find('\0') != String::npos)
    {
        throw Io::InvalidPathException(Io::InvalidPathException::defaultMessage, path);
    }
    const String candidate = MakeAbsolute(path);
    const String absoluteRoot = MakeAbsolute(root);
    const std::vector<std::string_view> rootElements = SplitElements(absoluteRoot);
    const std::vector<std::string_view> elements = SplitElements(candidate);
    bool below = elements.size() >= rootElements.size();
    for (std::size_t index = 0; below && index < rootElements.size(); ++index)
    {
        below = elements[index] == rootElements[index];
    }
    // Normalisation leaves ".." only where it climbs above the file-system
    // root, and a root given with ".." left in it proves nothing.
    for (const std::string_view element : elements)
    {
        below = below && element != "..";
    }
    if (!below)
    {
        throw Io::InvalidPathException(Io::InvalidPathException::defaultMessage, path);
    }
    return candidate;
}

} // namespace Kiv::System::Commons::Xml::Internal
