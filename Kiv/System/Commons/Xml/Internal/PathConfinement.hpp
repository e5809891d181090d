#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Commons::Xml::Internal
{

// Keeps paths that come from documents (include entries, path attributes)
// inside a root folder. The test is lexical, as the rest of the path handling
// of configuration documents: "." and "name/.." are removed first, and what
// still climbs out of the root through ".." is refused.
class PathConfinement
{
public:
    PathConfinement() = delete;

    // The normalised absolute form of the path (a relative path is taken
    // relative to the current directory) when it lies at or below the root;
    // Io::InvalidPathException "Path '{0}' is invalid." with the path
    // otherwise. The root is normalised the same way.
    static String Confine(const String& path, const String& root);

    // The normalised absolute form of the path: the current directory in
    // front of a relative path, then lexical normalisation.
    static String MakeAbsolute(const String& path);
};

} // namespace Kiv::System::Commons::Xml::Internal
