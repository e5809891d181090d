// Test-only program: opens the GDS segment named by its suffix, looks a
// buffer up by identifier and writes or reads numbered payloads through it.
//
//   Kiv.Plc.Commons.GdsBufferProbe writer|reader <suffix> <id> <kind> <count>
//
// Exit code 0 when every read image was whole and in order, else 1 (with the
// reason on standard error); 2 for bad arguments or set-up failures.
#include "../GdsBufferProbe/GdsPayload.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/BufferInfo.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/IGdsBufferManagement.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/ProxyBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/RingBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/GdsSharedData.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/GlobalData.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

using namespace Kiv::Plc::Commons::Internal::Gds;
using namespace Kiv::Plc::Commons::Internal::Gds::Buffer;
using Kiv::Plc::Commons::Tests::GdsPayload;

namespace
{

int Write(IGdsBuffer& buffer, std::uint32_t count)
{
    for (std::uint32_t number = 1; number <= count; ++number)
    {
        std::uint8_t* data = nullptr;
        buffer.BeginWrite(data);
        std::uint32_t words[GdsPayload::Words];
        GdsPayload::Fill(words, number);
        std::memcpy(data, words, sizeof words);
        buffer.EndWrite(true);
    }
    return 0;
}

int Read(IGdsBuffer& buffer, GdsBufferKind kind, std::uint32_t count, RingBuffer<GdsSharedData>* ring)
{
    const bool checkWhole = kind != GdsBufferKind::SingleUnsynced;
    std::uint32_t last = 0;
    std::uint64_t reads = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (last != count)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            std::fprintf(stderr, "reader: only reached %u of %u\n", last, count);
            return 1;
        }
        bool overwritten = false;
        std::uint8_t* data = nullptr;
        const bool valid = ring != nullptr ? ring->BeginRead(data, overwritten) : buffer.BeginRead(data);
        if (data == nullptr)
        {
            if (ring != nullptr)
            {
                ring->EndRead();
            }
            else
            {
                buffer.EndRead();
            }
            continue;
        }
        std::uint32_t words[GdsPayload::Words];
        std::memcpy(words, data, sizeof words);
        if (ring != nullptr)
        {
            ring->EndRead();
        }
        else
        {
            buffer.EndRead();
        }
        ++reads;
        const std::uint32_t number = words[0];
        if (checkWhole && !GdsPayload::IsWhole(words))
        {
            std::fprintf(stderr, "reader: torn image at %u after %u\n", number, last);
            return 1;
        }
        if (checkWhole && number != 0 && !valid)
        {
            std::fprintf(stderr, "reader: image %u without its valid flag\n", number);
            return 1;
        }
        if (number < last)
        {
            std::fprintf(stderr, "reader: went back from %u to %u\n", last, number);
            return 1;
        }
        if (ring != nullptr)
        {
            if (number <= last && checkWhole)
            {
                std::fprintf(stderr, "reader: ring record %u read twice\n", number);
                return 1;
            }
            if (number > last + 1 && !overwritten)
            {
                std::fprintf(stderr, "reader: ring skipped from %u to %u without its overwritten flag\n", last,
                             number);
                return 1;
            }
        }
        if (kind == GdsBufferKind::SingleUnsynced)
        {
            // A half-written image may carry any number; only the last one counts.
            last = number == count && GdsPayload::IsWhole(words) ? count : 0;
            continue;
        }
        last = number;
    }
    std::printf("reads %llu\n", static_cast<unsigned long long>(reads));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
    {
        std::fprintf(stderr, "usage: %s writer|reader <suffix> <id> <kind> <count>\n", argv[0]);
        return 2;
    }
    const std::string role = argv[1];
    const auto id = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    const auto kind = static_cast<GdsBufferKind>(std::strtoul(argv[4], nullptr, 10));
    const auto count = static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10));
    int result = 2;
    try
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
        Kiv::System::Commons::Diagnostics::Logging::LogManager::Create(
            Kiv::System::Commons::Diagnostics::Logging::LogLevel::Error, nullptr, false, nullptr);
        GdsSharedData::SetNameSuffix(argv[2]);
        GdsSharedData::CreateInstance();
        {
            // Held through a proxy, as every user holds a looked-up buffer:
            // dropping it must leave the owner's identifier in the table.
            auto table = GdsSharedData::GetInstance().GetGlobalData()->GetBufferManagement();
            ProxyBuffer proxy(BufferInfo{id, table->GetBufferPtrByBufferID(id)});
            // The ring's reader also asks for its overwritten flag.
            std::shared_ptr<IGdsBuffer> ringHolder =
                kind == GdsBufferKind::Ring ? table->GetBufferPtrByBufferID(id) : nullptr;
            auto* ring = dynamic_cast<RingBuffer<GdsSharedData>*>(ringHolder.get());
            result = role == "writer" ? Write(proxy, count) : Read(proxy, kind, count, ring);
        }
        GdsSharedData::CloseInstance(false);
        Kiv::System::Commons::Diagnostics::Logging::LogManager::Dispose();
        Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s: %s\n", role.c_str(), e.what());
        return 2;
    }
    catch (const Kiv::Exception& e)
    {
        std::fprintf(stderr, "%s: %s\n", role.c_str(), e.GetMessage().CStr());
        return 2;
    }
    return result;
}
