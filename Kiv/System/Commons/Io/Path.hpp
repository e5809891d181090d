#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Commons::Io
{

// Text operations on paths by the POSIX generic rules of Boost.Filesystem
// (version 3): "/" is the only separator, a trailing separator is an element
// ".", two leading separators and a name form a root name (//net), the
// extension of a hidden name (.bashrc) is the whole name, and Combine appends
// a second part that begins with "/" instead of replacing the first.
//
// Nothing here touches the file system: GetCanonicalPath is lexical and
// GetFullPath returns its argument. Each operation reads its text up to the
// first NUL character.
class Path
{
public:
    Path() = delete;

    // The two parts joined with one "/"; the first alone when the second is
    // empty; the plain concatenation when either side already has the "/".
    static String Combine(const String& first, const String& second);
    // The parent path ("/" for /a, empty for a name alone or the root alone).
    static String GetDirectoryName(const String& path);
    // The last element; "." for a path that ends with a separator.
    static String GetFileName(const String& path);
    // The file name without its extension.
    static String GetFileTitle(const String& path);
    // From the last "." of the file name, the dot included; empty for "." and "..".
    static String GetExtension(const String& path);
    // Replaces the extension; an empty extension removes it. A missing leading
    // "." is added.
    static String ChangeExtension(const String& path, const String& extension);
    // Root name and root directory; empty for a relative path.
    static String GetPathRoot(const String& path);
    static String GetFullPath(const String& path);
    // Lexical normalisation: "." and "name/.." are removed; a trailing "." stays.
    static String GetCanonicalPath(const String& path);
    // A path is absolute when it has a root directory; //net alone is relative.
    static bool IsRelative(const String& path);
    static bool IsAbsolute(const String& path);
    // Element by element, case-sensitive, without normalising: a//b equals
    // a/b, a/b/ does not.
    static bool AreEqual(const String& first, const String& second);
};

} // namespace Kiv::System::Commons::Io
