// libKiv.CommonRemoting links libKiv.System.Commons and no other deliverable.
#include <gtest/gtest.h>

#include <elf.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// The DT_NEEDED entries of a 64-bit ELF shared object that name deliverables.
std::vector<std::string> NeededDeliverables(const std::filesystem::path& file)
{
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
        for (size_t n = 0; n < sections[i].sh_size / sizeof(Elf64_Dyn); ++n)
        {
            std::string name;
            if (entries[n].d_tag == DT_NEEDED &&
                (name = bytes.data() + strings.sh_offset + entries[n].d_un.d_val).rfind("libKiv.", 0) == 0)
            {
                result.push_back(name);
            }
        }
    }
    return result;
}

} // namespace

TEST(DeliverableLayoutTest, CommonRemotingLinksCommonsOnly)
{
    auto folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    EXPECT_EQ(NeededDeliverables(folder / "libKiv.CommonRemoting.so"),
        std::vector<std::string>{"libKiv.System.Commons.so"});
}
