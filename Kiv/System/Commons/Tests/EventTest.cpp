#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Kiv/Event.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/delegate.hpp"

namespace
{

class Subscriber
{
public:
    Subscriber(std::string& log, char tag)
        : log(log)
        , tag(tag)
    {
    }

    void OnRaised(std::string& text)
    {
        this->log += this->tag;
        text += this->tag;
    }

private:
    std::string& log;
    char tag;
};

using TextEvent = Kiv::Event<void(std::string&)>;
using TextDelegate = Kiv::delegate<void(std::string&)>;

using ::Kiv::System::Commons::Tests::MessageOf;

TEST(EventTest, RaisesTheMostRecentlyAddedFirstAndPassesReferencesOn)
{
    std::string log;
    Subscriber a(log, 'A');
    Subscriber b(log, 'B');
    Subscriber c(log, 'C');
    TextEvent event;
    event.Add(TextDelegate(&a, &Subscriber::OnRaised));
    event.Add(TextDelegate(&b, &Subscriber::OnRaised));
    event.Add(TextDelegate(&c, &Subscriber::OnRaised));

    std::string text;
    event.Raise(text);
    EXPECT_EQ("CBA", log);
    // Each handler sees what the earlier ones wrote into the argument.
    EXPECT_EQ("CBA", text);
}

TEST(EventTest, RefusesEmptyAndLambdaDelegates)
{
    TextEvent event;
    EXPECT_EQ("As argument passed delegate is not valid.", MessageOf([&] { event.Add(TextDelegate()); }));
    EXPECT_EQ("Lambda delegates are not supported by events.",
              MessageOf([&] { event.Add(TextDelegate([](std::string&) {})); }));
    EXPECT_TRUE(event.IsEmpty());
}

TEST(EventTest, RemoveTakesOutEveryEqualEntryAndNothingElse)
{
    std::string log;
    Subscriber a(log, 'A');
    Subscriber b(log, 'B');
    TextEvent event;
    event.Add(TextDelegate(&a, &Subscriber::OnRaised));
    event.Add(TextDelegate(&b, &Subscriber::OnRaised));
    event.Add(TextDelegate(&a, &Subscriber::OnRaised));

    // Never added, empty, a lambda: nothing changes.
    Subscriber stranger(log, 'S');
    event.Remove(TextDelegate(&stranger, &Subscriber::OnRaised));
    event.Remove(TextDelegate());
    event.Remove(TextDelegate([](std::string&) {}));
    std::string text;
    event.Raise(text);
    EXPECT_EQ("ABA", log);

    // A delegate built anew for the same object and member finds both entries.
    event.Remove(TextDelegate(&a, &Subscriber::OnRaised));
    log.clear();
    event.Raise(text);
    EXPECT_EQ("B", log);

    event.Remove(TextDelegate(&b, &Subscriber::OnRaised));
    EXPECT_TRUE(event.IsEmpty());
    log.clear();
    event.Raise(text);
    EXPECT_EQ("", log);
}

class SelfRemover
{
public:
    explicit SelfRemover(Kiv::Event<void()>& event)
        : event(event)
    {
    }

    void OnRaised()
    {
        ++this->calls;
        this->event.Remove(Kiv::delegate<void()>(this, &SelfRemover::OnRaised));
    }

    int calls = 0;

private:
    Kiv::Event<void()>& event;
};

// Pins the fault that a handler removing itself during a raise left the raise
// walking a freed list entry.
TEST(EventTest, HandlerMayRemoveItselfWhileTheEventIsRaised)
{
    Kiv::Event<void()> event;
    SelfRemover first(event);
    SelfRemover second(event);
    event.Add(Kiv::delegate<void()>(&first, &SelfRemover::OnRaised));
    event.Add(Kiv::delegate<void()>(&second, &SelfRemover::OnRaised));

    event.Raise();
    EXPECT_EQ(1, first.calls);
    EXPECT_EQ(1, second.calls);
    EXPECT_TRUE(event.IsEmpty());
    event.Raise();
    EXPECT_EQ(1, first.calls);
}

} // namespace
