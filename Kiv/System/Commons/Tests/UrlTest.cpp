// URLs of the communication end points: splitting, joining, and the
// components a text leaves alone.
#include "Kiv/System/Commons/Net/Url.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Net::Url;

struct Components
{
    std::string scheme;
    std::string host;
    int port;
    std::string path;

    bool operator==(const Components&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Components& c)
{
    return out << "{" << c.scheme << ", " << c.host << ", " << c.port << ", " << c.path << "}";
}

Components Of(const Url& url)
{
    return {url.scheme.GetStdString(), url.host.GetStdString(), url.port, url.path.GetStdString()};
}

TEST(UrlTest, SplitsAndJoins)
{
    struct Case
    {
        const char* text;
        Components parsed;
        const char* printed;
    };
    const Case cases[] = {
        {"tcp://192.168.1.10:41100", {"tcp", "192.168.1.10", 41100, ""}, "tcp://192.168.1.10:41100"},
        {"localhost:41100", {"ipc", "localhost", 41100, ""}, "ipc://localhost:41100"},
        {"ipc://name", {"ipc", "name", -1, ""}, "ipc://name"},
        {"tcp://host:80/a/b", {"tcp", "host", 80, "a/b"}, "tcp://host:80/a/b"},
        {"tcp://host/a", {"tcp", "host", -1, "a"}, "tcp://host/a"},
        {"TCP://host:1", {"TCP", "host", 1, ""}, "tcp://host:1"},
        {"Tls://host:1", {"Tls", "host", 1, ""}, "tls://host:1"},
        {"IPC://x", {"IPC", "x", -1, ""}, "ipc://x"},
        {"tCp://x", {"tCp", "x", -1, ""}, "tCp://x"},
        {"udp://host", {"udp", "host", -1, ""}, "udp://host"},
        {"tls://host:80abc", {"tls", "host", 80, ""}, "tls://host:80"},
        {"tls://host: 80", {"tls", "host", 80, ""}, "tls://host:80"},
        {"tls://host:\t\n+80/p", {"tls", "host", 80, "p"}, "tls://host:80/p"},
        {"tcp://host:99999", {"tcp", "host", 99999, ""}, "tcp://host:99999"},
        {"tcp://host:2147483647", {"tcp", "host", 2147483647, ""}, "tcp://host:2147483647"},
        {"ipc://dir/sock:1", {"ipc", "dir/sock", 1, ""}, "ipc://dir/sock:1"},
        {"://h", {"", "h", -1, ""}, "h"},
        {"tcp://:7/", {"tcp", "", 7, ""}, "tcp://:7"},
        {"tcp://h:7//x", {"tcp", "h", 7, "/x"}, "tcp://h:7//x"},
    };
    for (const Case& c : cases)
    {
        const Url url = Url::Parse(c.text);
        EXPECT_EQ(c.parsed, Of(url)) << c.text;
        EXPECT_EQ(c.printed, url.ToString()) << c.text;
        EXPECT_EQ(c.parsed, Of(Url(String(c.text)))) << c.text;
    }
}

TEST(UrlTest, APortThatDoesNotReadFails)
{
    struct Case
    {
        const char* text;
        Components partly; // what TryParse had taken when it failed
    };
    const Case cases[] = {
        {"tls://host:", {"tls", "host", -1, ""}},
        {"tls://host: \t", {"tls", "host", -1, ""}},
        {"tls://host:abc", {"tls", "host", 0, ""}},
        {"tls://host:/80", {"tls", "host", -1, ""}},
        {"tls://host:+", {"tls", "host", 0, ""}},
        {"a://b://c", {"a", "b", -1, ""}},
        {"tls://host:x1", {"tls", "host", 0, ""}},
        {"tls://host:2147483648", {"tls", "host", INT_MAX, ""}},
        {"tls://host:99999999999999999999999", {"tls", "host", INT_MAX, ""}},
    };
    for (const Case& c : cases)
    {
        Url url;
        EXPECT_FALSE(Url::TryParse(c.text, url)) << c.text;
        EXPECT_EQ(c.partly, Of(url)) << c.text;
        try
        {
            Url::Parse(c.text);
            ADD_FAILURE() << c.text;
        }
        catch (const Kiv::System::Commons::ArgumentException& e)
        {
            EXPECT_EQ("Invalid parameter value: 'input' = '" + std::string(c.text) + "'", e.GetMessage());
        }
    }
}

// A port text with a minus sign was taken as a negative port, which the
// socket layer then turned into another port ("-2" became 65534).
TEST(UrlTest, ANegativePortIsRefused)
{
    for (const char* text : {"tcp://host:-2", "tcp://host:-1", "tcp://host:-0", "tcp://host: -65534/p"})
    {
        Url url(String("keep"), 5, "old");
        EXPECT_FALSE(Url::TryParse(text, url)) << text;
        EXPECT_EQ((Components{"tcp", "host", 5, ""}), Of(url)) << text;
        EXPECT_THROW(Url::Parse(text), Kiv::System::Commons::ArgumentException) << text;
        EXPECT_EQ(-1, Url(String(text)).port) << text;
    }
}

TEST(UrlTest, TheParserWritesOnlyTheComponentsTheTextHas)
{
    struct Case
    {
        const char* text;
        Components after;
    };
    const Case cases[] = {
        {"", {"old", "", 5, "p"}},
        {"h", {"old", "h", 5, "p"}},
        {"h/q", {"old", "h", 5, "q"}},
        {"h:6", {"old", "h", 6, "p"}},
        {"tcp://h", {"tcp", "h", 5, "p"}},
        {"tcp://", {"tcp", "", 5, "p"}},
    };
    for (const Case& c : cases)
    {
        Url url(String("keep"), 5, "old");
        url.path = "p";
        EXPECT_TRUE(Url::TryParseInput(c.text, url)) << c.text;
        EXPECT_EQ(c.after, Of(url)) << c.text;
    }
}

TEST(UrlTest, Constructors)
{
    EXPECT_EQ("tcp://h:0", Url(String("h"), 0, false).ToString());
    EXPECT_EQ("tls://h:41100", Url(String("h"), 41100, true).ToString());
    EXPECT_EQ("ipc://sock", Url(String("sock"), -1, "ipc").ToString());
    EXPECT_EQ("h:3", Url(String("h"), 3, "").ToString());
    EXPECT_EQ("ipc://", Url::Empty.ToString());
    EXPECT_EQ((Components{"ipc", "", -1, ""}), Of(Url::Empty));
    EXPECT_EQ((Components{"ipc", "", -1, ""}), Of(Url()));
}

// The scheme text was taken as it came: a null one crashed the process.
TEST(UrlTest, ANullSchemeIsRefused)
{
    try
    {
        Url url(String("h"), 1, static_cast<const char*>(nullptr));
        FAIL() << "no exception";
    }
    catch (const Kiv::System::Commons::ArgumentNullException& e)
    {
        EXPECT_EQ("Parameter 'scheme' is null.", e.GetMessage());
    }
}

} // namespace
