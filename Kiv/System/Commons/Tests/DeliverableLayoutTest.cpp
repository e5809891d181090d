// The deliverables land in one folder and link exactly what the layout allows:
// libKiv.System.Ve links no other deliverable, libKiv.System.Commons links Ve.
#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

std::filesystem::path OutputFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path();
}

// Reads the DT_NEEDED entries of a 64-bit ELF shared object.
std::vector<std::string> NeededLibraries(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GE(bytes.size(), sizeof(Elf64_Ehdr));
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
    std::vector<std::string> result;
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i)
    {
        if (sections[i].sh_type != SHT_DYNAMIC)
        {
            continue;
        }
        const auto& strings = sections[sections[i].sh_link];
        const auto* entries = reinterpret_cast<const Elf64_Dyn*>(bytes.data() + sections[i].sh_offset);
        for (size_t n = 0; n < sections[i].sh_size / sizeof(Elf64_Dyn); ++n)
        {
            if (entries[n].d_tag == DT_NEEDED)
            {
                result.emplace_back(bytes.data() + strings.sh_offset + entries[n].d_un.d_val);
            }
        }
    }
    return result;
}

std::vector<std::string> NeededDeliverables(const std::string& library)
{
    std::vector<std::string> result;
    for (const auto& name : NeededLibraries(OutputFolder() / library))
    {
        if (name.rfind("libKiv.", 0) == 0)
        {
            result.push_back(name);
        }
    }
    return result;
}

} // namespace

TEST(DeliverableLayoutTest, VeLinksNoDeliverable)
{
    EXPECT_TRUE(NeededDeliverables("libKiv.System.Ve.so").empty());
}

TEST(DeliverableLayoutTest, CommonsLinksVe)
{
    EXPECT_EQ(NeededDeliverables("libKiv.System.Commons.so"), std::vector<std::string>{"libKiv.System.Ve.so"});
}
