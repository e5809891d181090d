#pragma once

// Reads which deliverables a shared object of the output folder links, so that
// each deliverable's tests can check its links against the layout.
#include <gtest/gtest.h>

#include <elf.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Tests
{

// The output folder: every deliverable lands beside the test programs.
inline std::filesystem::path OutputFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path();
}

// The DT_NEEDED entries of a 64-bit ELF shared object of the output folder
// that name deliverables ("libKiv.*").
inline std::vector<std::string> NeededDeliverables(const std::string& library)
{
    const std::filesystem::path file = OutputFolder() / library;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> result;
    if (bytes.size() < sizeof(Elf64_Ehdr))
    {
        ADD_FAILURE() << file << " is no ELF file";
        return result;
    }
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i)
    {
        if (sections[i].sh_type != SHT_DYNAMIC)
        {
            continue;
        }
        const auto& strings = sections[sections[i].sh_link];
        const auto* entries = reinterpret_cast<const Elf64_Dyn*>(bytes.data() + sections[i].sh_offset);
        for (std::size_t n = 0; n < sections[i].sh_size / sizeof(Elf64_Dyn); ++n)
        {
            if (entries[n].d_tag != DT_NEEDED)
            {
                continue;
            }
            std::string name = bytes.data() + strings.sh_offset + entries[n].d_un.d_val;
            if (name.rfind("libKiv.", 0) == 0)
            {
                result.push_back(name);
            }
        }
    }
    return result;
}

} // namespace Kiv::System::Commons::Tests
