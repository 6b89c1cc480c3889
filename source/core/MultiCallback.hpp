#pragma once
// Joins named one-shot callbacks: the final callback runs each time the count
// of unfired ones drops to zero.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.hpp"

class MultiCallback : public flx::Object {
public:
    explicit MultiCallback(std::function<void()> callback, std::optional<std::string> logId = std::nullopt);

    std::function<void()> callback;
    std::optional<std::string> logId;
    int length = 0;
    int numRemaining = 0;
    std::map<std::string, std::function<void()>> unfired;
    std::vector<std::string> fired;

    // A new one-shot callback under the id "<length>:<id>".
    std::function<void()> add(const std::string& id = "untitled");
    void log(const std::string& msg) const;
    std::vector<std::string> getFired() const { return fired; }
    std::vector<std::string> getUnfired() const;
};
