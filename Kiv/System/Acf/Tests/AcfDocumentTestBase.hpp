#pragma once

#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <log4cplus/logger.h>
#include <log4cplus/nullappender.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace Kiv::System::Acf::Tests
{

// What the acf documents need of a process: an AppDomain, the environment
// registry, a log manager at Debug whose messages are recorded, and a
// temporary folder for the documents. Variables the tests publish begin with
// "KIV_PATH_ACFTEST", "KIV_COMPONENT:ACFTEST" or "ACFTEST" and are removed
// from the process environment afterwards.
class AcfDocumentTestBase : public ::testing::Test
{
protected:
    using Recorder = log4cplus::helpers::SharedObjectPtr<Commons::Diagnostics::Logging::Tests::RecordingAppender>;

    void SetUp() override
    {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
            this->ownsAppDomain = true;
        }
        // The test program's main sets up the environment and logging for all
        // tests; these tests need their own, and give them back afterwards.
        this->restoreProcessSetup = Commons::Environment::Data::IsCreated();
        if (this->restoreProcessSetup)
        {
            Commons::Diagnostics::Logging::LogManager::Dispose();
            Commons::Environment::Dispose();
        }
        Commons::Environment::Setup();
        Commons::Diagnostics::Logging::LogManager::Create(
            Commons::Diagnostics::Logging::LogLevel::Debug, nullptr, false, nullptr);
        this->recorder = Recorder(new Commons::Diagnostics::Logging::Tests::RecordingAppender());
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(this->recorder.get()));
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-acfdocs-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        this->folder = pattern;
    }

    void TearDown() override
    {
        Commons::Diagnostics::Logging::LogManager::Dispose();
        Commons::Environment::Dispose();
        RemoveTestVariables();
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
        if (this->ownsAppDomain)
        {
            Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
        }
        if (this->restoreProcessSetup)
        {
            Commons::Environment::Setup();
            Commons::Diagnostics::Logging::LogManager::Create(
                Commons::Diagnostics::Logging::LogLevel::Trace, nullptr, false, nullptr);
            log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
        }
    }

    // Writes the text to the file below the temporary folder (folders made
    // as needed) and returns its absolute path.
    std::string Write(const std::string& relativePath, const std::string& text) const
    {
        const std::filesystem::path path = this->folder / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path.string();
    }

    std::string Path(const std::string& relativePath) const { return (this->folder / relativePath).string(); }

    bool Logged(const std::string& message) const
    {
        const std::vector<std::string> messages = this->recorder->GetMessages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    std::size_t CountLogged(const std::string& message) const
    {
        const std::vector<std::string> messages = this->recorder->GetMessages();
        return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), message));
    }

    // The message of the innermost exception that the call raises, or
    // "<none>"; the documents wrap XML errors of a file into the
    // configuration error of that file.
    static std::string InnermostFailure(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const Kiv::Exception& e)
        {
            const Kiv::Exception* inner = &e;
            while (inner->GetInnerException())
            {
                inner = inner->GetInnerException().get();
            }
            return inner->GetMessage().GetStdString();
        }
        return "<none>";
    }

    static std::string RegistryValue(const char* name)
    {
        Kiv::BasicString<char> value("<none>");
        Commons::Environment::GetVariableValue(name, value);
        return value.GetStdString();
    }

    std::filesystem::path folder;
    Recorder recorder;

private:
    static void RemoveTestVariables()
    {
        std::vector<std::string> names;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text(*entry);
            const std::string name = text.substr(0, text.find('='));
            if (name.starts_with("KIV_PATH_ACFTEST") || name.starts_with("KIV_COMPONENT:ACFTEST")
                || name.starts_with("ACFTEST"))
            {
                names.push_back(name);
            }
        }
        for (const std::string& name : names)
        {
            ::unsetenv(name.c_str());
        }
    }

    bool ownsAppDomain = false;
    bool restoreProcessSetup = false;
};

} // namespace Kiv::System::Acf::Tests
