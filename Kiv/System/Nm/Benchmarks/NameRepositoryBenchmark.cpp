// The broker thread asks the name repository for the matching ids of every
// notification it distributes (the name and all its prefixes). Here the tree
// holds 1000 subscribed names six levels deep ("Bench.a1.b2.c3.d4.e5": two,
// two, five, five and ten branches), and the names are asked in a fixed
// scattered order. The raw reference walks the same tree built from a bare
// hash map and parent pointers, collecting into a new vector.
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Nm/Benchmarks/NmBenchmarkEnvironment.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationNameRepository.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Nm::NotificationNameId;
using Kiv::System::Nm::Benchmarks::NmBenchmarkEnvironment;
using Kiv::System::Nm::Internal::NotificationBroker::NotificationNameRepository;

constexpr std::size_t NameCount = 1000;

std::vector<std::string> SubscribedNames()
{
    std::vector<std::string> names;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 5; ++c)
                for (int d = 0; d < 5; ++d)
                    for (int e = 0; e < 10; ++e)
                    {
                        names.push_back("Bench.a" + std::to_string(a) + ".b" + std::to_string(b) + ".c" +
                            std::to_string(c) + ".d" + std::to_string(d) + ".e" + std::to_string(e));
                    }
    return names;
}

// Every 7th of the names, round and round (7 and 1000 share no divisor).
std::size_t NextIndex(std::size_t index)
{
    return (index + 7) % NameCount;
}

struct Repository
{
    NotificationNameRepository repository;
    std::vector<NotificationNameId> ids;

    Repository()
    {
        for (const std::string& name : SubscribedNames())
        {
            this->ids.push_back(this->repository.AddOrGetId(Kiv::String(name)));
        }
    }
};

void BM_NmGetMatchingIds(benchmark::State& state)
{
    // The repository's mutexes come from the process's service factory.
    NmBenchmarkEnvironment::Get();
    static Repository tree;
    std::size_t index = 0;
    for (auto _ : state)
    {
        const std::vector<NotificationNameId> matching = tree.repository.GetMatchingIds(tree.ids[index]);
        benchmark::DoNotOptimize(matching.data());
        index = NextIndex(index);
    }
}
BENCHMARK(BM_NmGetMatchingIds);

// The same tree with nothing but a hash map of nodes that know their parent.
struct RawTree
{
    struct Node
    {
        std::uint32_t id = 0;
        const Node* parent = nullptr;
    };

    std::unordered_map<std::uint32_t, Node> nodes;
    std::vector<std::uint32_t> ids;

    RawTree()
    {
        std::unordered_map<std::string, std::uint32_t> byName;
        std::uint32_t next = 1;
        for (const std::string& name : SubscribedNames())
        {
            const Node* parent = nullptr;
            std::uint32_t id = 0;
            for (std::size_t end = name.find('.'); ; end = name.find('.', end + 1))
            {
                const std::string prefix = name.substr(0, end);
                auto [found, added] = byName.try_emplace(prefix, next);
                if (added)
                {
                    this->nodes[next] = Node{next, parent};
                    ++next;
                }
                id = found->second;
                parent = &this->nodes.at(id);
                if (end == std::string::npos)
                {
                    break;
                }
            }
            this->ids.push_back(id);
        }
    }

    std::vector<std::uint32_t> GetMatchingIds(std::uint32_t id) const
    {
        std::vector<std::uint32_t> matching;
        matching.reserve(8);
        for (const Node* node = &this->nodes.at(id); node != nullptr; node = node->parent)
        {
            matching.push_back(node->id);
        }
        return matching;
    }
};

void BM_RawTreeMatchingIds(benchmark::State& state)
{
    static const RawTree tree;
    std::size_t index = 0;
    for (auto _ : state)
    {
        const std::vector<std::uint32_t> matching = tree.GetMatchingIds(tree.ids[index]);
        benchmark::DoNotOptimize(matching.data());
        index = NextIndex(index);
    }
}
BENCHMARK(BM_RawTreeMatchingIds);

const bool registered =
    RatioReporter::Register("nm_get_matching_ids_1000_six_deep", "BM_NmGetMatchingIds", "BM_RawTreeMatchingIds");

} // namespace
