#pragma once

#include <boost/crc.hpp>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Io::Compression::Tests
{

// Builds a ZIP archive of stored (uncompressed) entries byte by byte, so that
// tests control every field: names of any length, wrong checksums, sizes.
class ZipTestArchive
{
public:
    struct Entry
    {
        std::string name;
        std::string data;
        // Written into both headers instead of the real CRC-32.
        std::optional<std::uint32_t> crc = std::nullopt;
    };

    ZipTestArchive& Add(std::string name, std::string data = {}, std::optional<std::uint32_t> crc = std::nullopt)
    {
        this->entries.push_back({std::move(name), std::move(data), crc});
        return *this;
    }

    std::vector<std::uint8_t> Build() const
    {
        std::vector<std::uint8_t> out;
        std::vector<std::uint8_t> central;
        for (const Entry& entry : this->entries)
        {
            boost::crc_32_type crc;
            crc.process_bytes(entry.data.data(), entry.data.size());
            const std::uint32_t checksum = entry.crc.value_or(crc.checksum());
            const auto size = static_cast<std::uint32_t>(entry.data.size());
            const auto nameLength = static_cast<std::uint16_t>(entry.name.size());
            const auto offset = static_cast<std::uint32_t>(out.size());

            Put32(out, 0x04034b50);
            Put16(out, 20);
            Put16(out, 0);
            Put16(out, 0);
            Put16(out, 0);
            Put16(out, 0x21);
            Put32(out, checksum);
            Put32(out, size);
            Put32(out, size);
            Put16(out, nameLength);
            Put16(out, 0);
            out.insert(out.end(), entry.name.begin(), entry.name.end());
            out.insert(out.end(), entry.data.begin(), entry.data.end());

            Put32(central, 0x02014b50);
            Put16(central, 20);
            Put16(central, 20);
            Put16(central, 0);
            Put16(central, 0);
            Put16(central, 0);
            Put16(central, 0x21);
            Put32(central, checksum);
            Put32(central, size);
            Put32(central, size);
            Put16(central, nameLength);
            Put16(central, 0);
            Put16(central, 0);
            Put16(central, 0);
            Put16(central, 0);
            Put32(central, 0);
            Put32(central, offset);
            central.insert(central.end(), entry.name.begin(), entry.name.end());
        }
        const auto centralOffset = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), central.begin(), central.end());
        Put32(out, 0x06054b50);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, static_cast<std::uint16_t>(this->entries.size()));
        Put16(out, static_cast<std::uint16_t>(this->entries.size()));
        Put32(out, static_cast<std::uint32_t>(central.size()));
        Put32(out, centralOffset);
        Put16(out, 0);
        return out;
    }

    void Save(const std::string& path) const
    {
        const auto bytes = this->Build();
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    static void Put16(std::vector<std::uint8_t>& out, std::uint16_t value)
    {
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    }

    static void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        Put16(out, static_cast<std::uint16_t>(value));
        Put16(out, static_cast<std::uint16_t>(value >> 16));
    }

    std::vector<Entry> entries;
};

} // namespace Kiv::System::Commons::Io::Compression::Tests
