// SHA-256 digests with Hash, against OpenSSL's EVP SHA-256 on the same data in
// the same run: 64 bytes, 4 KiB and 1 MiB in memory, and a 100 MiB file.
//
// Ours includes what a caller gets: the digest as lower-case hexadecimal
// text. The memory reference is the one-shot EVP_Digest (which makes and
// frees its context per call, as Hash does). The file reference reads the
// file with read(2) in the same 4096-byte chunks into EVP_DigestUpdate. The
// file is written once per run and stays in the page cache, so both sides
// measure reading from the cache and digesting, not the disk.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Cryptography/Hash.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"

namespace
{

using Kiv::String;
using Kiv::System::Commons::Benchmarks::CoreEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Commons::Cryptography::Hash;
using Kiv::System::Commons::Cryptography::HashAlgorithm;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;

constexpr std::size_t fileSize = 100u * 1024u * 1024u;
constexpr std::size_t fileChunk = 4096;

std::vector<char> Pattern(std::size_t size)
{
    std::vector<char> bytes(size);
    std::uint32_t state = 0x12345678u;
    for (char& byte : bytes)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The application domain, the service factory and a log manager with logging
// off, for one benchmark run.
class HashEnvironment
{
public:
    HashEnvironment()
    {
        LogManager::Create(LogLevel::Off, nullptr, false, nullptr);
    }

    ~HashEnvironment()
    {
        LogManager::Dispose();
    }

    HashEnvironment(const HashEnvironment&) = delete;
    HashEnvironment& operator=(const HashEnvironment&) = delete;

private:
    // First member: the log manager is created after it and disposed before.
    CoreEnvironment core;
};

// The 100 MiB file, written once per process and removed at its end.
class GeneratedFile
{
public:
    GeneratedFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-bench-hash-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        this->folder = pattern;
        this->path = (this->folder / "data.bin").string();
        const std::vector<char> block = Pattern(1024u * 1024u);
        std::ofstream out(this->path, std::ios::binary);
        for (std::size_t written = 0; written < fileSize; written += block.size())
        {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        out.close();
        if (!out.good())
        {
            std::abort();
        }
    }

    ~GeneratedFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    GeneratedFile(const GeneratedFile&) = delete;
    GeneratedFile& operator=(const GeneratedFile&) = delete;

    std::filesystem::path folder;
    std::string path;
};

const GeneratedFile& TheFile()
{
    static const GeneratedFile file;
    return file;
}

void BM_HashSha256Memory(benchmark::State& state)
{
    HashEnvironment environment;
    const std::vector<char> data = Pattern(static_cast<std::size_t>(state.range(0)));
    const Hash hash(HashAlgorithm::Sha256);
    for (auto _ : state)
    {
        String digest = hash.ProcessString(data.data(), data.size());
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HashSha256Memory)->Arg(64)->Arg(4096)->Arg(1024 * 1024);

void BM_EvpSha256Memory(benchmark::State& state)
{
    const std::vector<char> data = Pattern(static_cast<std::size_t>(state.range(0)));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state)
    {
        if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        {
            state.SkipWithError("EVP_Digest failed");
            return;
        }
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EvpSha256Memory)->Arg(64)->Arg(4096)->Arg(1024 * 1024);

void BM_HashSha256File(benchmark::State& state)
{
    HashEnvironment environment;
    const String path(TheFile().path);
    const Hash hash(HashAlgorithm::Sha256);
    for (auto _ : state)
    {
        String digest = hash.ProcessFile(path);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fileSize));
}
BENCHMARK(BM_HashSha256File)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EvpSha256File(benchmark::State& state)
{
    const std::string& path = TheFile().path;
    std::vector<char> buffer(fileChunk);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state)
    {
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        bool ok = descriptor >= 0 && context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
        while (ok)
        {
            const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
            {
                continue;
            }
            if (got <= 0)
            {
                ok = got == 0;
                break;
            }
            ok = EVP_DigestUpdate(context, buffer.data(), static_cast<std::size_t>(got)) == 1;
        }
        ok = ok && EVP_DigestFinal_ex(context, digest, &length) == 1;
        EVP_MD_CTX_free(context);
        if (descriptor >= 0)
        {
            ::close(descriptor);
        }
        if (!ok)
        {
            state.SkipWithError("reading or digesting the file failed");
            return;
        }
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fileSize));
}
BENCHMARK(BM_EvpSha256File)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool registered64 = RatioReporter::Register("hash_sha256_64B", "BM_HashSha256Memory/64", "BM_EvpSha256Memory/64");
const bool registered4k =
    RatioReporter::Register("hash_sha256_4KiB", "BM_HashSha256Memory/4096", "BM_EvpSha256Memory/4096");
const bool registered1m =
    RatioReporter::Register("hash_sha256_1MiB", "BM_HashSha256Memory/1048576", "BM_EvpSha256Memory/1048576");
const bool registeredFile =
    RatioReporter::Register("hash_sha256_file_100MiB", "BM_HashSha256File/real_time", "BM_EvpSha256File/real_time");

} // namespace
