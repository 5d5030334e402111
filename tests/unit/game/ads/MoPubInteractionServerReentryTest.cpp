// A callback that asks for the next ad of its own unit from inside its outcome (the game
// preloads the continue interstitial as soon as the previous one has closed) while the
// network is gone: each set hears exactly one outcome and the calls come to an end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/Host.h"
#include "game/ads/MoPubInteractionCallbacks.h"
#include "game/ads/MoPubInteractionServer.h"
#include "tests/support/AdTestSupport.h"

using NativeSDK::MoPubSDK::MoPubInteractionCallbacks;
using NativeSDK::MoPubSDK::MoPubInteractionServer;

namespace {

const std::string UNIT = "unit-1";
// Far below a stack overflow, far above any sound number of answers.
constexpr int DEPTH_CAP = 40;

class MoPubInteractionServerReentryTest : public AdTest::AdFixture {
  public:
    MoPubInteractionServer& Server() { return *MoPubInteractionServer::Instance(); }

    // A set that writes its outcomes down and, on fail or close, registers `next` for the
    // same unit (at most DEPTH_CAP times over all sets, so a loop shows as a long transcript).
    std::shared_ptr<MoPubInteractionCallbacks> Set(const std::string& name,
                                                   std::function<void()> next = nullptr) {
        auto end = [this, name, next](const std::string& what) {
            transcript.push_back(name + "." + what);
            if (next && ++depth < DEPTH_CAP) next();
        };
        return std::make_shared<MoPubInteractionCallbacks>(
            [](std::string) {}, [end](std::string, std::string) { end("fail"); },
            [end](std::string) { end("close"); },
            [this, name](std::string, std::optional<std::string>, float) {
                transcript.push_back(name + ".reward");
            });
    }
    // The game's preload: a set with no callbacks of its own.
    void Preload() {
        Server().RegisterCallbacks(UNIT, MoPubInteractionCallbacks::CreateEmptyCallbacks());
    }

    std::vector<std::string> transcript;
    int depth = 0;
};

TEST_F(MoPubInteractionServerReentryTest,
       EachSetHearsOneOutcomeWhenItsCallbackRegistersAgainOffline) {
    struct Case {
        const char* name;
        std::function<void(MoPubInteractionServerReentryTest&)> run;
        std::vector<std::string> expected;
        size_t pendingAfter;
    } cases[] = {
        {"the network drops while the ad shows; its close preloads the next one",
         [](MoPubInteractionServerReentryTest& t) {
             t.Server().RegisterCallbacks(UNIT, t.Set("Show", [&t] { t.Preload(); }));
             AdNetwork::LocalAdNetwork::Events().InterstitialLoaded.Fire(UNIT);
             Engine::Host::ForceOnline(false);
             AdNetwork::LocalAdNetwork::Events().InterstitialDismissed.Fire(UNIT);
         },
         {"Show.close"},
         0},
        {"a failed load, offline, whose failure asks again",
         [](MoPubInteractionServerReentryTest& t) {
             t.Server().RegisterCallbacks(UNIT, t.Set("Show", [&t] { t.Preload(); }));
             Engine::Host::ForceOnline(false);
             AdNetwork::LocalAdNetwork::Events().InterstitialFailed.Fire(UNIT, "No fill");
         },
         {"Show.fail"},
         0},
        {"a registration offline cancels the pending set, whose failure asks again",
         [](MoPubInteractionServerReentryTest& t) {
             t.Server().RegisterCallbacks(UNIT, t.Set("Show", [&t] { t.Preload(); }));
             Engine::Host::ForceOnline(false);
             t.Server().RegisterCallbacks(UNIT, t.Set("Next"));
         },
         {"Next.fail", "Show.fail"},
         0},
        {"clearing offline, a failure that asks again",
         [](MoPubInteractionServerReentryTest& t) {
             t.Server().RegisterCallbacks(UNIT, t.Set("Show", [&t] { t.Preload(); }));
             Engine::Host::ForceOnline(false);
             t.Server().ClearAllCallbacks();
         },
         {"Show.fail"},
         0},
        {"clearing online, a failure that asks again keeps the new request",
         [](MoPubInteractionServerReentryTest& t) {
             t.Server().RegisterCallbacks(
                 UNIT, t.Set("Show", [&t] { t.Server().RegisterCallbacks(UNIT, t.Set("Again")); }));
             t.Server().ClearAllCallbacks();
         },
         {"Show.fail"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Host::ForceOnline(true);
        Server().ClearAllCallbacks();
        transcript.clear();
        depth = 0;
        c.run(*this);
        EXPECT_EQ(transcript, c.expected);
        EXPECT_EQ(Server().PendingRequestCount(), c.pendingAfter);
        Engine::Host::ForceOnline(true);
        Server().ClearAllCallbacks();
    }
}

}  // namespace
