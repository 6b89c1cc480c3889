#pragma once
// Our own minimal rich-presence client layer: initialise with handlers, update
// the presence, run callbacks, shut down. The transport is a backend that can be
// swapped (tests use a fake); until a backend is started, updates are only kept.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace DiscordRpc {

struct Presence {
    std::string details;
    std::optional<std::string> state;
    std::string largeImageKey;
    std::string largeImageText;
    std::optional<std::string> smallImageKey;
    std::int64_t startTimestamp = 0;  // seconds since the epoch; 0 = none
    std::int64_t endTimestamp = 0;
    bool operator==(const Presence&) const = default;
};

struct Handlers {
    std::function<void()> ready;
    std::function<void(int, const std::string&)> errored;
    std::function<void(int, const std::string&)> disconnected;
};

// The transport to the presence service.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void start(const std::string& applicationId, bool autoRegister) = 0;
    virtual void send(const Presence& presence) = 0;
    // Delivers pending events through the handlers.
    virtual void poll(const Handlers& handlers) = 0;
    virtual void stop() = 0;
};

// Null restores the default backend, which connects to nothing.
void setBackend(Backend* backend);

void initialize(const std::string& applicationId, Handlers handlers, bool autoRegister);
void updatePresence(const Presence& presence);
void runCallbacks();
void shutdown();
bool started();
// The latest presence handed to updatePresence (kept whether or not started).
std::optional<Presence> lastPresence();

}  // namespace DiscordRpc
