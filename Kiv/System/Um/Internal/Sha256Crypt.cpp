#include "Kiv/System/Um/Internal/Sha256Crypt.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <string>

namespace Kiv::System::Um::Internal
{

namespace
{

struct ContextDeleter
{
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

class DigestFailed
{
};

void Init(EVP_MD_CTX* context)
{
    if (EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
    {
        throw DigestFailed();
    }
}

void Update(EVP_MD_CTX* context, const void* data, std::size_t length)
{
    if (length != 0 && EVP_DigestUpdate(context, data, length) != 1)
    {
        throw DigestFailed();
    }
}

void Finalize(EVP_MD_CTX* context, std::array<std::uint8_t, 32>& digest)
{
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1 || length != digest.size())
    {
        throw DigestFailed();
    }
}

// A byte sequence of length n made of the digest repeated.
std::string CreateByteSequence(const std::array<std::uint8_t, 32>& digest, std::size_t length)
{
    std::string sequence;
    sequence.reserve(length);
    while (sequence.size() < length)
    {
        const std::size_t count = std::min(digest.size(), length - sequence.size());
        sequence.append(reinterpret_cast<const char*>(digest.data()), count);
    }
    return sequence;
}

} // namespace

Sha256Crypt::Sha256Crypt(const String& salt, const LookupTable& table, std::uint32_t rounds)
    : salt(salt.substr(0, MaxSaltLength)), table(table), rounds(std::clamp(rounds, MinRounds, MaxRounds))
{
}

String Sha256Crypt::GeneratePasswordHash(const String& password) const
{
    const std::string& p = password.GetStdString();
    const std::string& s = salt.GetStdString();
    const std::size_t n = p.size();
    try
    {
        Context a(EVP_MD_CTX_new());
        Context work(EVP_MD_CTX_new());
        if (!a || !work)
        {
            return String();
        }
        Digest b{};
        Digest c{};

        Init(a.get());
        Update(a.get(), p.data(), n);
        Update(a.get(), s.data(), s.size());

        Init(work.get());
        Update(work.get(), p.data(), n);
        Update(work.get(), s.data(), s.size());
        Update(work.get(), p.data(), n);
        Finalize(work.get(), b);

        for (std::size_t i = 0; i < n / b.size(); ++i)
        {
            Update(a.get(), b.data(), b.size());
        }
        Update(a.get(), b.data(), n % b.size());
        for (std::size_t bits = n; bits != 0; bits >>= 1)
        {
            if ((bits & 1) != 0)
            {
                Update(a.get(), b.data(), b.size());
            }
            else
            {
                Update(a.get(), p.data(), n);
            }
        }
        Finalize(a.get(), c);

        Digest dp{};
        Init(work.get());
        for (std::size_t i = 0; i < n; ++i)
        {
            Update(work.get(), p.data(), n);
        }
        Finalize(work.get(), dp);
        const std::string pSequence = CreateByteSequence(dp, n);

        Digest ds{};
        Init(work.get());
        for (std::size_t i = 0; i < 16u + c[0]; ++i)
        {
            Update(work.get(), s.data(), s.size());
        }
        Finalize(work.get(), ds);
        const std::string sSequence = CreateByteSequence(ds, s.size());

        for (std::uint32_t round = 0; round < rounds; ++round)
        {
            Init(work.get());
            if ((round & 1) != 0)
            {
                Update(work.get(), pSequence.data(), pSequence.size());
            }
            else
            {
                Update(work.get(), c.data(), c.size());
            }
            if (round % 3 != 0)
            {
                Update(work.get(), sSequence.data(), sSequence.size());
            }
            if (round % 7 != 0)
            {
                Update(work.get(), pSequence.data(), pSequence.size());
            }
            if ((round & 1) != 0)
            {
                Update(work.get(), c.data(), c.size());
            }
            else
            {
                Update(work.get(), pSequence.data(), pSequence.size());
            }
            Finalize(work.get(), c);
        }

        if (rounds == DefaultRounds)
        {
            return String::Format("$5${0}${1}", salt, BuildHashFrom(c));
        }
        return String::Format("$5$rounds={0}${1}${2}", rounds, salt, BuildHashFrom(c));
    }
    catch (const DigestFailed&)
    {
        return String();
    }
}

String Sha256Crypt::BuildHashFrom(const Digest& digest) const
{
    static constexpr int groups[11][3] = {{0, 10, 20}, {21, 1, 11}, {12, 22, 2}, {3, 13, 23}, {24, 4, 14},
        {15, 25, 5}, {6, 16, 26}, {27, 7, 17}, {18, 28, 8}, {9, 19, 29}, {-1, 31, 30}};
    std::string text;
    text.reserve(44);
    for (const auto& group : groups)
    {
        const std::uint32_t a = group[0] < 0 ? 0u : digest[group[0]];
        const std::uint32_t w = (a << 16) | (std::uint32_t{digest[group[1]]} << 8) | digest[group[2]];
        for (int shift = 0; shift < 24; shift += 6)
        {
            text.push_back(table.ConvertTo(static_cast<std::uint8_t>((w >> shift) & 0x3F)));
        }
    }
    text.resize(43);
    return String(std::move(text));
}

} // namespace Kiv::System::Um::Internal
