#pragma once

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Services/IRscReadEnumerator.hpp"
#include "Kiv/System/Rsc/Services/IRscWriteEnumerator.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

// In-process enumerators over a vector: what an implementation hands its own
// delegates, and what a test hands a proxy's enumerator slot.
template <class T>
class VectorWriteEnumerator : public Kiv::System::Rsc::Services::IRscWriteEnumerator<T>
{
public:
    void BeginWrite() override {}
    void BeginWrite(std::uint32_t length) override { items.reserve(length); }
    void WriteNext(const T& element) override { items.push_back(element); }
    void EndWrite() override { ended = true; }

    std::vector<T> items;
    bool ended = false;
};

template <class T>
class VectorReadEnumerator : public Kiv::System::Rsc::Services::IRscReadEnumerator<T>
{
public:
    explicit VectorReadEnumerator(std::vector<T> items) : items(std::move(items)) {}

    std::uint32_t BeginRead() override { return static_cast<std::uint32_t>(items.size()); }
    bool ReadNext(T& element) override
    {
        if (position == items.size())
        {
            return false;
        }
        element = items[position++];
        return true;
    }
    void EndRead() override { ended = true; }

    std::vector<T> items;
    std::size_t position = 0;
    bool ended = false;
};

} // namespace Kiv::System::Rsc::Tests::RoundTrip
