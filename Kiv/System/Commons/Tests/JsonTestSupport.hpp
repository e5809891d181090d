#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/Json/JsonReader.hpp"
#include "Kiv/System/Commons/Json/JsonReaderImpl.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace Kiv::System::Commons::Json::Tests
{

// The message of the JsonException that call raises; "<none>" when it raises
// none. Other exceptions fail the test.
inline String JsonFailure(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const JsonException& e)
    {
        return e.GetMessage();
    }
    return "<none>";
}

// A reader over text that must parse.
inline JsonReader ReaderFor(const std::string& text)
{
    JsonReader reader;
    EXPECT_TRUE(JsonReader::TryCreateFromText(String(text), reader))
        << text << ": " << reader.GetImpl().GetError().GetErrorText();
    return reader;
}

// Runs call to its end on a named thread with a stack of stackSize bytes; an
// exception that escapes call fails the test.
inline void RunOnStackOf(std::size_t stackSize, const std::function<void()>& call)
{
    struct Job
    {
        const std::function<void()>* call;
        std::exception_ptr failure;
    } job{&call, nullptr};
    pthread_attr_t attributes;
    ASSERT_EQ(0, pthread_attr_init(&attributes));
    ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, stackSize));
    pthread_t thread;
    const int created = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void*
        {
            pthread_setname_np(pthread_self(), "json-small-stk");
            auto* running = static_cast<Job*>(argument);
            try
            {
                (*running->call)();
            }
            catch (...)
            {
                running->failure = std::current_exception();
            }
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(0, created);
    ASSERT_EQ(0, pthread_join(thread, nullptr));
    EXPECT_FALSE(job.failure) << "an exception escaped the call";
}

// An application domain and service factory (files are written through the
// operating-system layer) and a temporary folder per test.
class JsonFileTest : public Ve::Tests::VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-json-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        this->folder = std::filesystem::canonical(pattern);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
        VeTest::TearDown();
    }

    String At(const std::string& name) const
    {
        return String((this->folder / name).string());
    }

    static std::string ReadFile(const String& path)
    {
        std::ifstream in(path.GetStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void WriteFile(const String& path, const std::string& text)
    {
        std::ofstream out(path.GetStdString(), std::ios::binary | std::ios::trunc);
        out << text;
        ASSERT_TRUE(out.good()) << path;
    }

    std::filesystem::path folder;
};

} // namespace Kiv::System::Commons::Json::Tests
