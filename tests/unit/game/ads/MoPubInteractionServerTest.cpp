/*
 * Fires the ad network's own events at MoPubInteractionServer and compares the order of everything
 * that follows with an expected transcript. Harness builds callback sets that write into one
 * shared list, and its Register adds the server's answer once the call has returned, so a callback
 * fired during registration stands before the answer. The server outlives a single table case, so
 * the big table test clears it before and after each one. The tests after the table cover the
 * pending count, refused arguments, log lines, how the instance is found, made and lost, and the
 * effect of disabling it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/ads/MoPubInteractionCallbacks.h"
#include "game/ads/MoPubInteractionServer.h"
#include "tests/support/AdTestSupport.h"

using NativeSDK::MoPubSDK::MoPubInteractionCallbacks;
using NativeSDK::MoPubSDK::MoPubInteractionServer;

namespace {

const std::string U1 = "unit-1";
const std::string U2 = "unit-2";

// Drives the registry through the ad network's own events and writes down, in order,
// every answer of RegisterCallbacks and every callback that reaches a set.
struct Harness {
    // The sets made below write here through a captured pointer to this harness, so it must
    // outlive any callback the server can still fire.
    std::vector<std::string> transcript;
    MoPubInteractionServer& server;

    explicit Harness(MoPubInteractionServer& s) : server(s) {}

    // Builds a set whose callbacks note their name and arguments. onEnd runs on fail and close but
    // not on reward, which lets a case register again from inside an ending.
    std::shared_ptr<MoPubInteractionCallbacks> Set(
        const std::string& name, std::function<void(const std::string&)> onEnd = nullptr) {
        // Captures only the harness pointer; the callbacks copy note, name and onEnd, so they stay
        // valid after Set has returned.
        auto note = [this](std::string line) { transcript.push_back(std::move(line)); };
        return std::make_shared<MoPubInteractionCallbacks>(
            [note, name](std::string id) { note(name + ".ready(" + id + ")"); },
            [note, name, onEnd](std::string id, std::string err) {
                // Noted before onEnd runs, so whatever a nested registration writes comes after
                // the ending that caused it.
                note(name + ".fail(" + id + ", " + err + ")");
                if (onEnd) onEnd(id);
            },
            [note, name, onEnd](std::string id) {
                note(name + ".close(" + id + ")");
                if (onEnd) onEnd(id);
            },
            [note, name](std::string id, std::optional<std::string> label, float amount) {
                // A missing label is written as none and the amount is cut to a whole number: 5.0f
                // gives "5".
                note(name + ".reward(" + id + ", " + label.value_or("none") + ", " +
                     std::to_string(static_cast<int>(amount)) + ")");
            });
    }
    // The answer is noted last. With a loaded ad, registering S gives "S.ready(unit-1)" and then
    // "S->false".
    void Register(const std::string& name, const std::string& id,
                  std::function<void(const std::string&)> onEnd = nullptr) {
        bool answer = server.RegisterCallbacks(id, Set(name, std::move(onEnd)));
        transcript.push_back(name + (answer ? "->true" : "->false"));
    }
    static AdNetwork::AdNetworkEvents& Ev() { return AdNetwork::LocalAdNetwork::Events(); }
};

class MoPubInteractionServerTest : public AdTest::AdFixture {
  protected:
    // Asks for the instance on each call. ASSERT_NE works only in functions returning void, hence
    // EXPECT_NE.
    MoPubInteractionServer& Server() {
        MoPubInteractionServer* s = MoPubInteractionServer::Instance();
        EXPECT_NE(s, nullptr);
        return *s;
    }
};

// Each case starts online with nothing pending. Its expected list also holds what the closing
// clear adds: a request still open gives "pending=1" and then a fail line for the set that holds
// it.
TEST_F(MoPubInteractionServerTest, RegistrationsAndEventsEndEachRequestOnce) {
    using Ev = AdNetwork::AdNetworkEvents;
    auto online = [](bool on) { Engine::Host::ForceOnline(on); };
    struct Case {
        const char* name;
        std::function<void(Harness&, Ev&)> run;
        std::vector<std::string> expected;
    } cases[] = {
        {"first registration asks for a load",
         [](Harness& h, Ev&) { h.Register("A", U1); },
         {"A->true", "pending=1", "A.fail(unit-1, Network is offline)"}},
        {"a second set while loading takes over the answer",
         [](Harness& h, Ev& e) {
             // B replaces A on the request already loading, so its answer is false. From then on
             // only B hears the events, and A gets no outcome at all.
             h.Register("A", U1);
             h.Register("B", U1);
             e.InterstitialLoaded.Fire(U1);
             e.InterstitialDismissed.Fire(U1);
         },
         {"A->true", "B->false", "B.ready(unit-1)", "B.close(unit-1)", "pending=0"}},
        {"a loaded ad is shown to the next set during its registration",
         [](Harness& h, Ev& e) {
             // P's load leaves the unit ready, so S is told so inside its own registration and no
             // new load is asked for. The shown event adds no line, and the close goes to S, not
             // P.
             h.Register("P", U1);
             e.InterstitialLoaded.Fire(U1);
             h.Register("S", U1);
             e.InterstitialShown.Fire(U1);
             e.InterstitialDismissed.Fire(U1);
         },
         {"P->true", "P.ready(unit-1)", "S.ready(unit-1)", "S->false", "S.close(unit-1)",
          "pending=0"}},
        {"offline with nothing pending fails the new set",
         [online](Harness& h, Ev&) {
             // The new set is failed before the call returns false and is not kept, hence
             // pending=0.
             online(false);
             h.Register("A", U1);
         },
         {"A.fail(unit-1, Network is offline)", "A->false", "pending=0"}},
        {"offline with a pending set fails both",
         [online](Harness& h, Ev& e) {
             // The set passed in fails first, then the one it would have replaced, and both fail
             // before B's answer.
             h.Register("A", U1);
             online(false);
             h.Register("B", U1);
             online(true);
             e.InterstitialLoaded.Fire(U1);  // the cancelled request is gone
         },
         {"A->true", "B.fail(unit-1, Network is offline)", "A.fail(unit-1, Network is offline)",
          "B->false", "pending=0"}},
        {"a reward ends the request before its close",
         [](Harness& h, Ev& e) {
             // The reward is the outcome and removes the request, so the close that follows finds
             // nobody and writes no line.
             h.Register("A", U1);
             e.RewardedVideoLoaded.Fire(U1);
             e.RewardedVideoShown.Fire(U1);
             e.RewardedVideoReceivedReward.Fire(U1, "coins", 5.0f);
             e.RewardedVideoClosed.Fire(U1);
         },
         {"A->true", "A.ready(unit-1)", "A.reward(unit-1, coins, 5)", "pending=0"}},
        {"a close without a reward",
         [](Harness& h, Ev& e) {
             // The reverse order: the close ends the request, so the late reward is dropped.
             h.Register("A", U1);
             e.RewardedVideoLoaded.Fire(U1);
             e.RewardedVideoClosed.Fire(U1);
             e.RewardedVideoReceivedReward.Fire(U1, "coins", 5.0f);
         },
         {"A->true", "A.ready(unit-1)", "A.close(unit-1)", "pending=0"}},
        {"a playback failure after the load",
         [](Harness& h, Ev& e) {
             // The network's own error text reaches the set, and the close after it is ignored
             // because the failure already ended the request.
             h.Register("A", U1);
             e.RewardedVideoLoaded.Fire(U1);
             e.RewardedVideoFailedToPlay.Fire(U1, "broken");
             e.RewardedVideoClosed.Fire(U1);
         },
         {"A->true", "A.ready(unit-1)", "A.fail(unit-1, broken)", "pending=0"}},
        {"a load failure frees the unit for a new request",
         [](Harness& h, Ev& e) {
             // Failure removes the entry, so P counts as a first registration and gets true
             // instead of joining a dead request.
             h.Register("A", U1);
             e.InterstitialFailed.Fire(U1, "No fill");
             h.Register("P", U1);
         },
         {"A->true", "A.fail(unit-1, No fill)", "P->true", "pending=1",
          "P.fail(unit-1, Network is offline)"}},
        {"a preload from inside a close goes with the ending request",
         [](Harness& h, Ev& e) {
             // While A's close callback runs, the entry still stands and still counts as loaded. P
             // is therefore told ready at once and answered false, then removed together with the
             // entry without a close of its own. Q finds the unit free and gets true.
             h.Register("A", U1, [&h](const std::string& id) { h.Register("P", id); });
             e.InterstitialLoaded.Fire(U1);
             e.InterstitialDismissed.Fire(U1);
             h.Register("Q", U1);
         },
         {"A->true", "A.ready(unit-1)", "A.close(unit-1)", "P.ready(unit-1)", "P->false", "Q->true",
          "pending=1", "Q.fail(unit-1, Network is offline)"}},
        {"a preload from inside a failed load goes with it too",
         [](Harness& h, Ev& e) {
             // Same nesting, but the ad never loaded, so P gets false without a ready. The entry
             // goes once A's callback returns, and the later load event reaches nobody.
             h.Register("A", U1, [&h](const std::string& id) { h.Register("P", id); });
             e.InterstitialFailed.Fire(U1, "No fill");
             e.InterstitialLoaded.Fire(U1);
         },
         {"A->true", "A.fail(unit-1, No fill)", "P->false", "pending=0"}},
        {"expiry leaves a loaded ad registered as ready",
         [](Harness& h, Ev& e) {
             // The expiry event does not reset the ready state, so S is still told ready. S has
             // replaced P by then, which is why only S fails in the closing clear.
             h.Register("P", U1);
             e.InterstitialLoaded.Fire(U1);
             e.InterstitialExpired.Fire(U1);
             h.Register("S", U1);
         },
         {"P->true", "P.ready(unit-1)", "S.ready(unit-1)", "S->false", "pending=1",
          "S.fail(unit-1, Network is offline)"}},
        {"clearing fails every pending request",
         [](Harness& h, Ev& e) {
             // Both sets get the offline message although the network is up: clearing uses that
             // text regardless. The load event and the second clear then find nothing to act on.
             h.Register("A", U1);
             h.Register("B", U2);
             h.server.ClearAllCallbacks();
             e.InterstitialLoaded.Fire(U1);
             h.server.ClearAllCallbacks();
         },
         {"A->true", "B->true", "A.fail(unit-1, Network is offline)",
          "B.fail(unit-2, Network is offline)", "pending=0"}},
        {"events of units nobody asked for change nothing",
         [](Harness& h, Ev& e) {
             // Events for unknown or empty ids create no entry, so the count of 1 afterwards is
             // A's alone.
             e.InterstitialLoaded.Fire(U2);
             e.RewardedVideoClosed.Fire(U2);
             e.InterstitialDismissed.Fire("");
             h.Register("A", U1);
         },
         {"A->true", "pending=1", "A.fail(unit-1, Network is offline)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases leave the network off, so it is switched on again before the next one starts.
        Engine::Host::ForceOnline(true);
        MoPubInteractionServer& server = Server();
        server.ClearAllCallbacks();
        Harness h(server);
        c.run(h, Harness::Ev());
        // What is still pending is written down, then cleared (and so failed) for the next case.
        h.transcript.push_back("pending=" + std::to_string(server.PendingRequestCount()));
        // Has to run before the comparison, since its fail lines are part of the expected list,
        // and before h goes out of scope, since the pending sets point into it.
        server.ClearAllCallbacks();
        EXPECT_EQ(h.transcript, c.expected);
        EXPECT_EQ(server.PendingRequestCount(), 0u);
    }
}

// A load keeps its request counted and only the ending removes it, without touching the other
// unit: the count goes 2, 2, 1.
TEST_F(MoPubInteractionServerTest, PendingSetsStayUntilTheirRequestEnds) {
    Harness h(Server());
    h.Register("A", U1);
    h.Register("B", U2);
    EXPECT_EQ(Server().PendingRequestCount(), 2u);
    Harness::Ev().InterstitialLoaded.Fire(U1);
    EXPECT_EQ(Server().PendingRequestCount(), 2u);  // loaded and waiting to be shown
    Harness::Ev().InterstitialDismissed.Fire(U1);
    EXPECT_EQ(Server().PendingRequestCount(), 1u);
}

// Arguments are checked before the network state: even offline, an empty id brings no fail
// callback, just false. Set is called directly here, so the answers do not enter the transcript.
TEST_F(MoPubInteractionServerTest, RefusesEmptyIdsAndAbsentSetsSilently) {
    Harness h(Server());
    EXPECT_FALSE(Server().RegisterCallbacks("", h.Set("A")));
    EXPECT_FALSE(Server().RegisterCallbacks(U1, nullptr));
    Engine::Host::ForceOnline(false);
    EXPECT_FALSE(Server().RegisterCallbacks("", h.Set("B")));
    EXPECT_TRUE(h.transcript.empty());
    EXPECT_EQ(Server().PendingRequestCount(), 0u);
    EXPECT_TRUE(logs.empty());
}

TEST_F(MoPubInteractionServerTest, WritesItsLogLines) {
    Harness h(Server());
    h.Register("A", U1);
    h.Register("B", U1);
    Harness::Ev().RewardedVideoLoaded.Fire(U1);
    h.Register("C", U1);
    // The reward ends unit-1, so the clear below has only unit-2 left to name.
    Harness::Ev().RewardedVideoReceivedReward.Fire(U1, "coins", 5.0f);
    h.Register("D", U2);
    Server().ClearAllCallbacks();
    EXPECT_TRUE(Logged("<color=green>unit-1 registered to MoPubInteractionServer</color>"));
    EXPECT_TRUE(Logged("<color=grey>unit-1 is not ready, wait for done request</color>"));
    EXPECT_TRUE(
        Logged("<color=green>MoPubInteractionServer.onRewardedVideoLoadedEvent(unit-1</color>"));
    EXPECT_TRUE(Logged("<color=grey>unit-1 is ready to show, OnReady callback fired</color>"));
    EXPECT_TRUE(Logged(
        "<color=green>MoPubInteractionServer.onRewardedVideoReceivedRewardEvent(unit-1, coins, "
        "5)</color>"));
    EXPECT_TRUE(Logged(
        "<color=orange>unit-2 is cancelled by MoPubInteractionServer.ClearAllCallbacks()</color>"));

    logs.clear();
    h.Register("E", U1);
    Engine::Host::ForceOnline(false);
    auto f = h.Set("F");
    // Taken before registering because both cancel lines quote the call's arguments: the line
    // about E, the registered set, also carries F's text.
    std::string text = f->ToString();
    Server().RegisterCallbacks(U1, f);
    EXPECT_TRUE(
        Logged("<color=orange>Passed unit-1 is cancelled by "
               "MoPubInteractionServer.RegisterCallbacks(unit-1, " +
               text + ")</color>"));
    EXPECT_TRUE(
        Logged("<color=orange>Registered unit-1 is cancelled by "
               "MoPubInteractionServer.RegisterCallbacks(unit-1, " +
               text + ")</color>"));
}

TEST_F(MoPubInteractionServerTest, MakesItsOwnObjectWhenTheSceneHasNone) {
    MoPubInteractionServer* made = MoPubInteractionServer::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGameObject().Name(), "MoPubInteractionServer(Singleton)");
    EXPECT_EQ(MoPubInteractionServer::Instance(), made);
}

// "Before" is created first, so the lookup has to go past an object without the component to reach
// the one on "Ads".
TEST_F(MoPubInteractionServerTest, UsesTheOneTheSceneAlreadyHas) {
    Engine::GameObject::Create("Before");
    Engine::GameObject& holder = Engine::GameObject::Create("Ads");
    MoPubInteractionServer& placed = holder.AddComponent<MoPubInteractionServer>();
    EXPECT_EQ(MoPubInteractionServer::Instance(), &placed);
    EXPECT_EQ(MoPubInteractionServer::Instance(), &placed);
}

// The instance must exist first, because its destruction is what makes Instance return null from
// then on. Loading a scene again does not bring it back, so callers have to expect null.
TEST_F(MoPubInteractionServerTest, IsGoneForGoodOnceDestroyed) {
    ASSERT_NE(MoPubInteractionServer::Instance(), nullptr);
    Engine::SceneManager::UnloadAll();
    EXPECT_EQ(MoPubInteractionServer::Instance(), nullptr);
    Engine::SceneManager::LoadScene(AdTest::SCENE_INDEX);
    EXPECT_EQ(MoPubInteractionServer::Instance(), nullptr);
}

// An event fired while the server is disabled is lost, not queued: no ready line appears. The
// request itself survives, so the failure after enabling still reaches A.
TEST_F(MoPubInteractionServerTest, HearsTheNetworkOnlyWhileEnabled) {
    Harness h(Server());
    h.Register("A", U1);
    Server().SetEnabled(false);
    Harness::Ev().InterstitialLoaded.Fire(U1);
    Server().SetEnabled(true);
    Harness::Ev().InterstitialFailed.Fire(U1, "No fill");
    EXPECT_EQ(h.transcript, (std::vector<std::string>{"A->true", "A.fail(unit-1, No fill)"}));
}

}  // namespace
