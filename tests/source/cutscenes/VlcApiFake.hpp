/*
 * Implements VlcApi without libvlc: calls with an effect go into a text log, getters answer from
 * public fields, and handles are dummy addresses. The code under test registers its callbacks
 * first; then a test drives them with fire, negotiate and decode, which run on a new thread and
 * join it before returning. One mutex guards the log and the event callback, which threads share.
 * ScopedVlcFake makes a fake the current VlcApi for as long as it lives.
 */
#pragma once
// A stand-in for libvlc that records the calls the video glue makes, in order,
// and plays libvlc's part from threads of its own: format negotiation, frames
// and events go through the very callbacks the glue registered.
#include <vlc/vlc.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cutscenes/vlc/VlcApi.hpp"

// Holds one set of callbacks, the last registered, so events and frames go to the newest player.
class VlcApiFake : public VlcApi {
public:
    // Answers of the fake.
    int volumeResult = 0;
    // While either is 0, videoSize reports that no size is known.
    unsigned videoWidth = 0, videoHeight = 0;
    std::int64_t time = 0, length = 0, duration = 0;
    float fps = 0;
    // play() of a file:// location whose file is missing raises the error event,
    // as libvlc does.
    bool errorOnMissingFile = true;
    // newInstance fails, as without libvlc's plugins.
    bool failInstance = false;

    // Returns a copy made under the lock, so callers can walk it while another thread records.
    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> lock(m_);
        return calls_;
    }
    // Forgets the log only; callbacks stay registered, so events still arrive afterwards.
    void clearCalls() {
        std::lock_guard<std::mutex> lock(m_);
        calls_.clear();
    }
    // Matches by prefix, which lets "eventAttach" count every type. "play" would also count
    // playerNewFromMedia and playerRelease; exactly() tells them apart.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls())
            if (c.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    int exactly(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls())
            if (c == call) ++n;
        return n;
    }
    std::string lastLocation() const {
        std::string out;
        // The prefix with its space is 17 characters long, so substr(17) leaves the bare location.
        // Later calls overwrite earlier ones, and without any the result is empty.
        for (const auto& c : calls())
            if (c.rfind("mediaNewLocation ", 0) == 0) out = c.substr(17);
        return out;
    }

    // libvlc's event thread: one event through the registered callback.
    void fire(int type, std::int64_t newTime = 0) {
        // The join means the callback has finished when fire returns. It also means the caller
        // must not hold a lock that the callback needs.
        std::thread t([&] { fireHere(type, newTime); });
        t.join();
    }
    void fireHere(int type, std::int64_t newTime = 0) {
        libvlc_event_t ev{};
        ev.type = type;
        // The event's details are a union, and this member belongs to this type alone.
        if (type == libvlc_MediaPlayerTimeChanged) ev.u.media_player_time_changed.new_time = newTime;
        EventCb cb;
        void* user;
        {
            // Copied under the lock but called after it is released: a callback that ends up in
            // record() would otherwise lock the same mutex twice and hang.
            std::lock_guard<std::mutex> lock(m_);
            cb = eventCb_;
            user = eventUser_;
        }
        // After a detach there is no callback and the event is dropped.
        if (cb) cb(&ev, user);
    }

    // libvlc's video output: negotiates w x h (when given) and returns the
    // callback's answer.
    unsigned negotiate(unsigned w, unsigned h, unsigned* pitch = nullptr, char* chromaOut = nullptr) {
        unsigned result = 0;
        std::thread t([&] {
            char chroma[5] = "I420";
            unsigned width = w, height = h, pitches[3] = {0, 0, 0}, lines[3] = {0, 0, 0};
            // The format callback may replace the pointer it is given; a local copy keeps opaque_
            // as registered for the lock and unlock calls.
            void* op = opaque_;
            // 0 is also what a refused format returns, so a missing callback looks like a refusal.
            result = formatCb_ ? formatCb_(&op, chroma, &width, &height, pitches, lines) : 0;
            if (pitch) *pitch = pitches[0];
            // Four letters and the terminator, so chromaOut needs room for 5 bytes.
            if (chromaOut) std::memcpy(chromaOut, chroma, 5);
        });
        t.join();
        return result;
    }
    // One decoded picture: every pixel the same B, G, R, X bytes, on the
    // decoder's thread; returns the plane it was written to.
    void* decode(unsigned pitch, unsigned lines, const std::uint8_t bgrx[4]) {
        void* plane = nullptr;
        std::thread t([&] { plane = decodeHere(pitch, lines, bgrx); });
        t.join();
        return plane;
    }
    // Runs lock, fill and unlock on the calling thread. setCallbacks must have come first, and the
    // plane must hold pitch * lines bytes: 64x36 pixels have a pitch of 256, so 9216 bytes are
    // written in 2304 steps of 4.
    void* decodeHere(unsigned pitch, unsigned lines, const std::uint8_t bgrx[4]) {
        void* planes[3] = {nullptr, nullptr, nullptr};
        lockCb_(opaque_, planes);
        auto* p = static_cast<std::uint8_t*>(planes[0]);
        // Without a plane nothing is written, but unlock still follows lock.
        if (p)
            for (std::size_t i = 0; i < std::size_t(pitch) * lines; i += 4) std::memcpy(p + i, bgrx, 4);
        unlockCb_(opaque_, nullptr, planes);
        return planes[0];
    }
    bool hasVideoCallbacks() const { return formatCb_ && lockCb_ && unlockCb_; }
    void* opaque() const { return opaque_; }

    // --- VlcApi -------------------------------------------------------------------
    libvlc_instance_t* newInstance(int argc, const char* const* argv) override {
        std::string c = "newInstance";
        for (int i = 0; i < argc; ++i) c += std::string(" ") + argv[i];
        // Logged before the outcome is decided, so a failed attempt shows up too.
        record(c);
        return failInstance ? nullptr : handle<libvlc_instance_t>();
    }
    void releaseInstance(libvlc_instance_t*) override { record("releaseInstance"); }
    libvlc_media_t* mediaNewLocation(libvlc_instance_t*, const char* location) override {
        record(std::string("mediaNewLocation ") + location);
        // Kept for play(), which receives no location of its own.
        location_ = location;
        return handle<libvlc_media_t>();
    }
    void mediaParse(libvlc_media_t*) override { record("mediaParse"); }
    void mediaRelease(libvlc_media_t*) override { record("mediaRelease"); }
    void mediaAddOption(libvlc_media_t*, const char* option) override {
        record(std::string("mediaAddOption ") + option);
    }
    // Getters such as this one leave no entry, so polling them does not disturb the counts.
    std::int64_t mediaGetDuration(libvlc_media_t*) override { return duration; }
    libvlc_media_player_t* playerNewFromMedia(libvlc_media_t*) override {
        record("playerNewFromMedia");
        return handle<libvlc_media_player_t>();
    }
    void playerRelease(libvlc_media_player_t*) override { record("playerRelease"); }
    // The cleanup callback is not kept, so the fake never calls it.
    void setFormatCallbacks(libvlc_media_player_t*, FormatCb format, CleanupCb) override {
        record("setFormatCallbacks");
        formatCb_ = format;
    }
    void setCallbacks(libvlc_media_player_t*, LockCb lock, UnlockCb unlock, DisplayCb,
                      void* opaque) override {
        record("setCallbacks");
        lockCb_ = lock;
        unlockCb_ = unlock;
        opaque_ = opaque;
    }
    libvlc_event_manager_t* eventManager(libvlc_media_player_t*) override {
        record("eventManager");
        return handle<libvlc_event_manager_t>();
    }
    // The type goes into the log only: fire() delivers any type to this one callback, attached or
    // not.
    int eventAttach(libvlc_event_manager_t*, int type, EventCb callback, void* userData) override {
        record("eventAttach " + std::to_string(type));
        std::lock_guard<std::mutex> lock(m_);
        eventCb_ = callback;
        eventUser_ = userData;
        return 0;
    }
    // Detaching one type silences them all, since there is a single callback.
    void eventDetach(libvlc_event_manager_t*, int type, EventCb, void*) override {
        record("eventDetach " + std::to_string(type));
        std::lock_guard<std::mutex> lock(m_);
        eventCb_ = nullptr;
    }
    int play(libvlc_media_player_t*) override {
        record("play");
        if (errorOnMissingFile && location_.rfind("file://", 0) == 0 &&
            !std::filesystem::exists(decoded(location_.substr(7))))
            fire(libvlc_MediaPlayerEncounteredError);
        return 0;
    }
    void pause(libvlc_media_player_t*) override { record("pause"); }
    void stop(libvlc_media_player_t*) override { record("stop"); }
    void setPosition(libvlc_media_player_t*, float position) override {
        record("setPosition " + std::to_string(position));
    }
    std::int64_t getTime(libvlc_media_player_t*) override { return time; }
    std::int64_t getLength(libvlc_media_player_t*) override { return length; }
    float getFps(libvlc_media_player_t*) override { return fps; }
    bool videoSize(libvlc_media_player_t*, unsigned& w, unsigned& h) override {
        w = videoWidth;
        h = videoHeight;
        // Both values are written in any case; true needs both above 0.
        return w > 0 && h > 0;
    }
    int audioSetVolume(libvlc_media_player_t*, int volume) override {
        record("audioSetVolume " + std::to_string(volume));
        return volumeResult;
    }
    int audioGetVolume(libvlc_media_player_t*) override { return 42; }
    void setFullscreen(libvlc_media_player_t*, bool on) override {
        record(std::string("setFullscreen ") + (on ? "1" : "0"));
    }

    // Undoes percent encoding: in "Week%201" the "20" is read as hex 32, a space, and i moves past
    // it, giving "Week 1". A '%' with fewer than two characters after it is copied as it is; one
    // followed by a non-hex character makes stoi throw.
    static std::string decoded(const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    }

private:
    template <class T>
    T* handle() {
        // Gives each handle its own non-null address, which must not be dereferenced as a T. The
        // ints live as long as the fake, so an address is not reused after a release.
        handles_.push_back(std::make_unique<int>(0));
        return reinterpret_cast<T*>(handles_.back().get());
    }
    // Takes the lock itself, so callers must not hold m_; eventAttach and eventDetach record first
    // and lock afterwards.
    void record(std::string c) {
        std::lock_guard<std::mutex> lock(m_);
        calls_.push_back(std::move(c));
    }

    mutable std::mutex m_;
    std::vector<std::string> calls_;
    std::vector<std::unique_ptr<int>> handles_;
    std::string location_;
    FormatCb formatCb_ = nullptr;
    LockCb lockCb_ = nullptr;
    UnlockCb unlockCb_ = nullptr;
    void* opaque_ = nullptr;
    EventCb eventCb_ = nullptr;
    void* eventUser_ = nullptr;
};

// Puts a fake in place of libvlc for one test.
struct ScopedVlcFake {
    VlcApiFake fake;
    // Read before the constructor's body replaces it, so nested scopes unwind in order.
    VlcApi* saved = VlcApi::current;
    ScopedVlcFake() { VlcApi::current = &fake; }
    // Runs before the fake member is destroyed, so current does not point to a dead object.
    ~ScopedVlcFake() { VlcApi::current = saved; }
};
