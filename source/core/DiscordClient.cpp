/*
 * Publishes the player's status through DiscordRpc. initialize starts a detached thread whose only
 * work is to construct a DiscordClient; that constructor connects with the three handlers and then
 * polls for callbacks. Status updates do not pass through that object: onReady and changePresence
 * are static and hand a filled Presence to DiscordRpc directly.
 */
#include "core/DiscordClient.hpp"

#include <chrono>
#include <cmath>
#include <thread>

#include "core/DiscordRpc.hpp"
#include "core/Main.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"

// Read when the constructor runs on its thread, so a different id has to be set before initialize
// is called.
std::string DiscordClient::applicationId = "0";

// Never returns, because the polling loop has no exit. Constructing one on the game's own thread
// would hang it; go through initialize instead.
DiscordClient::DiscordClient() {
    FLX_TRACE("Discord Client starting...");
    DiscordRpc::initialize(applicationId, {onReady, onError, onDisconnected}, true);
    FLX_TRACE("Discord Client started.");
    while (true) {
        DiscordRpc::runCallbacks();
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
}

void DiscordClient::shutdown() {
    DiscordRpc::shutdown();
}

void DiscordClient::onReady() {
    DiscordRpc::Presence p;
    p.details = "In the Menus";
    p.largeImageKey = "icon";
    p.largeImageText = "Trelk Engine";
    DiscordRpc::updatePresence(p);
}

void DiscordClient::onError(int errorCode, const std::string& message) {
    FLX_TRACE("Error! " << errorCode << " : " << message);
}

void DiscordClient::onDisconnected(int errorCode, const std::string& message) {
    FLX_TRACE("Disconnected! " << errorCode << " : " << message);
}

void DiscordClient::initialize() {
    // Detached because the thread never finishes, so a join would wait forever. The trace below
    // therefore says only that the thread was launched, not that a connection exists.
    std::thread([] { DiscordClient client; }).detach();
    FLX_TRACE("Discord Client initialized");
}

void DiscordClient::changePresence(const std::string& details, const std::optional<std::string>& state,
                                   const std::optional<std::string>& smallImageKey, bool hasStartTimestamp,
                                   double endTimestamp) {
    using namespace std::chrono;
    // 64-bit throughout: seconds since the epoch pass 2^31 in 2038.
    const std::int64_t start =
        hasStartTimestamp ? duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() : 0;
    // endTimestamp is a length in milliseconds counted from start: with start at 1,700,000,000,000
    // and 90,000 passed, the end sent is 1,700,000,090 seconds. Zero or less leaves the end at 0,
    // and without a start the value is used as passed.
    double end = 0;
    if (endTimestamp > 0) end = endTimestamp + static_cast<double>(start);
    DiscordRpc::Presence p;
    p.details = details;
    p.state = state;
    p.largeImageKey = "icon";
    p.largeImageText = "Engine Version: " + Main::trelkEngineVersion;
    p.smallImageKey = smallImageKey;
    // Times are held in milliseconds up to here and sent as whole seconds, with the fraction
    // dropped.
    p.startTimestamp = start / 1000;
    p.endTimestamp = static_cast<std::int64_t>(std::trunc(end / 1000));
    DiscordRpc::updatePresence(p);
}

FLX_STATICS(DiscordClient) {
    staticMethod("shutdown", &DiscordClient::shutdown);
    staticMethod("onReady", &DiscordClient::onReady);
    staticMethod("onError", &DiscordClient::onError);
    staticMethod("onDisconnected", &DiscordClient::onDisconnected);
    staticMethod("initialize", &DiscordClient::initialize);
    staticMethod("changePresence",
                 [](const std::string& details, const flx::Dynamic& state, const flx::Dynamic& small,
                    bool hasStart, double end) {
                     // Scripts pass null for an absent text, which becomes std::nullopt, so it
                     // stays distinct from an empty string. The defaults listed below let a script
                     // give the details alone.
                     auto opt = [](const flx::Dynamic& d) {
                         return d.isNull() ? std::nullopt : std::optional<std::string>(d.asString());
                     };
                     DiscordClient::changePresence(details, opt(state), opt(small), hasStart, end);
                 },
                 {flx::Dynamic(), flx::Dynamic(), false, 0});
}
