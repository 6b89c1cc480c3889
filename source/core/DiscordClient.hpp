#pragma once
// Rich presence: what the player is doing, sent to the presence client. Nothing
// starts the client, so presences are kept and not sent.
#include <optional>
#include <string>

class DiscordClient {
public:
    // The application id handed to the presence client.
    static std::string applicationId;

    static void shutdown();
    static void onReady();
    static void onError(int errorCode, const std::string& message);
    static void onDisconnected(int errorCode, const std::string& message);
    static void initialize();
    // endTimestamp is the time left in ms, counted from the start.
    static void changePresence(const std::string& details, const std::optional<std::string>& state,
                               const std::optional<std::string>& smallImageKey = std::nullopt,
                               bool hasStartTimestamp = false, double endTimestamp = 0);

    // The presence thread's body: start the client, then poll it every 2 s.
    DiscordClient();
};
