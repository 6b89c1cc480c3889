#include "core/DiscordRpc.hpp"

namespace DiscordRpc {
namespace {

class NullBackend : public Backend {
public:
    void start(const std::string&, bool) override {}
    void send(const Presence&) override {}
    void poll(const Handlers&) override {}
    void stop() override {}
};

// The presence is updated from the main thread while callbacks run on the
// presence thread; one lock guards the shared state.
std::mutex g_lock;
NullBackend g_null;
Backend* g_backend = &g_null;
Handlers g_handlers;
bool g_started = false;
std::optional<Presence> g_last;

}  // namespace

void setBackend(Backend* backend) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_backend = backend ? backend : &g_null;
    g_started = false;
    g_last.reset();
}

void initialize(const std::string& applicationId, Handlers handlers, bool autoRegister) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_handlers = std::move(handlers);
    g_backend->start(applicationId, autoRegister);
    g_started = true;
    if (g_last) g_backend->send(*g_last);
}

void updatePresence(const Presence& presence) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_last = presence;
    if (g_started) g_backend->send(presence);
}

void runCallbacks() {
    Handlers handlers;
    Backend* backend;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (!g_started) return;
        handlers = g_handlers;
        backend = g_backend;
    }
    // Handlers may update the presence, so they run without the lock.
    backend->poll(handlers);
}

void shutdown() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_started) g_backend->stop();
    g_started = false;
}

bool started() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_started;
}

std::optional<Presence> lastPresence() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_last;
}

}  // namespace DiscordRpc
