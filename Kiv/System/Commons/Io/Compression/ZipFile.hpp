#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Io::Compression
{

// Whole-archive operations.
class ZipFile
{
public:
    // What an archive may unpack to when the caller gives no limits.
    static constexpr std::uint64_t defaultMaxUncompressedSize = 4ULL * 1024 * 1024 * 1024;
    static constexpr std::uint64_t defaultMaxEntryCount = 100000;
    // Uncompressed bytes per byte of the archive file. Deflate reaches about
    // 1000 only on degenerate data (a "zip bomb"); packages stay far below.
    static constexpr std::uint64_t defaultMaxCompressionRatio = 100;

    ZipFile() = delete;

    // Extracts every entry below the destination, in archive order. Before
    // anything is written, the archive is refused when an entry name would
    // leave the destination (InvalidPathException), when it has more entries
    // or more uncompressed bytes than the limits, or unpacks to more than
    // maxCompressionRatio times the archive file's size (IoException), or when
    // the uncompressed bytes exceed the space available at the destination
    // (OutOfSpaceException). Every target is then resolved beneath the
    // destination one folder at a time, following no symbolic link: a link
    // on the way is refused with InvalidPathException, a link or file where
    // the entry's file would go fails as an existing file does. The first
    // failure while writing ends the extraction; what was extracted before
    // stays.
    static void ExtractToDirectory(const String& archivePath, const String& destination);
    static void ExtractToDirectory(const String& archivePath, const String& destination,
        std::uint64_t maxUncompressedSize, std::uint64_t maxEntryCount,
        std::uint64_t maxCompressionRatio = defaultMaxCompressionRatio);

    // The entry name as a relative path confined to its root ("a/./b/" gives
    // "a/b"); throws InvalidPathException for an absolute name or one whose
    // ".." elements climb above the root.
    static String GetConfinedEntryPath(const String& entryName);
};

} // namespace Kiv::System::Commons::Io::Compression
