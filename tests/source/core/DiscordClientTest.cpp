/*
 * Checks what presence the client builds and when it reaches the backend. A fake backend takes the
 * place of the real connection and records what it is sent. Before initialize() and after
 * shutdown() a presence is not sent; in between it goes straight to the fake. The ready event
 * arrives only when runCallbacks() polls the backend.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/DiscordClient.hpp"
#include "core/DiscordRpc.hpp"
#include "menus/MainMenuState.hpp"

namespace {

// Test double that keeps each presence in order and raises the ready event on request.
struct FakeBackend : DiscordRpc::Backend {
    std::vector<DiscordRpc::Presence> sent;
    std::string appId;
    bool fireReady = false;
    void start(const std::string& id, bool) override { appId = id; }
    void send(const DiscordRpc::Presence& p) override { sent.push_back(p); }
    void poll(const DiscordRpc::Handlers& h) override {
        if (fireReady && h.ready) h.ready();
        // Cleared after one poll, so a request raises the event at most once.
        fireReady = false;
    }
    void stop() override {}
};

std::int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

class DiscordClientTest : public ::testing::Test {
protected:
    FakeBackend fake;
    void SetUp() override { DiscordRpc::setBackend(&fake); }
    // The fake belongs to the fixture, so the pointer to it must be taken back before the fixture
    // is destroyed.
    void TearDown() override { DiscordRpc::setBackend(nullptr); }
};

TEST_F(DiscordClientTest, UnstartedClientKeepsTheLatestPresenceOnly) {
    DiscordClient::changePresence("In the Menus", std::nullopt);
    EXPECT_TRUE(fake.sent.empty());
    ASSERT_TRUE(DiscordRpc::lastPresence());
    EXPECT_EQ(DiscordRpc::lastPresence()->details, "In the Menus");
    // changePresence() puts the engine version in the image text, which differs from the text sent
    // on ready.
    EXPECT_EQ(DiscordRpc::lastPresence()->largeImageText, "Engine Version: 0.4");
}

TEST_F(DiscordClientTest, Timestamps) {
    // The start time is taken from the clock inside the call, so readings before and after bracket
    // it.
    const std::int64_t before = nowSeconds();
    DiscordClient::changePresence("Playing", std::string("Song"), std::string("icon-small"), true, 90000);
    const std::int64_t after = nowSeconds();
    const auto p = *DiscordRpc::lastPresence();
    EXPECT_GE(p.startTimestamp, before);
    EXPECT_LE(p.startTimestamp, after);
    // The time left is given in milliseconds and the timestamps are in seconds: 90000 / 1000 = 90.
    EXPECT_EQ(p.endTimestamp, p.startTimestamp + 90);
    EXPECT_EQ(p.smallImageKey, std::optional<std::string>("icon-small"));

    // Without a start, a time left of zero or less must leave both timestamps at 0.
    struct Case {
        bool hasStart;
        double end;
    } noSpans[] = {{false, 0}, {false, -5}, {false, 0.0}};
    for (const auto& c : noSpans) {
        DiscordClient::changePresence("x", std::nullopt, std::nullopt, c.hasStart, c.end);
        EXPECT_EQ(DiscordRpc::lastPresence()->startTimestamp, 0);
        EXPECT_EQ(DiscordRpc::lastPresence()->endTimestamp, 0);
    }
    // A time left with no start counts from 0.
    DiscordClient::changePresence("x", std::nullopt, std::nullopt, false, 90000);
    EXPECT_EQ(DiscordRpc::lastPresence()->endTimestamp, 90);
}

TEST_F(DiscordClientTest, StartedClientSendsAndAnswersReady) {
    // Only the ready handler is given; the other two stay empty.
    DiscordRpc::initialize("42", {DiscordClient::onReady, nullptr, nullptr}, true);
    EXPECT_EQ(fake.appId, "42");
    fake.fireReady = true;
    DiscordRpc::runCallbacks();
    ASSERT_EQ(fake.sent.size(), 1u);
    EXPECT_EQ(fake.sent[0].details, "In the Menus");
    EXPECT_EQ(fake.sent[0].largeImageText, "Trelk Engine");
    // The version is read on each call, not once at start, so the next presence shows the new one.
    MainMenuState::trelkEngineVersion = "9.9";
    DiscordClient::changePresence("Options", std::nullopt);
    EXPECT_EQ(fake.sent.back().largeImageText, "Engine Version: 9.9");
    MainMenuState::trelkEngineVersion = "0.4";
    DiscordRpc::shutdown();
    DiscordClient::changePresence("after", std::nullopt);
    // Still the two from before the shutdown: the one sent on ready and "Options".
    EXPECT_EQ(fake.sent.size(), 2u);
}

}  // namespace
