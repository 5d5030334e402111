/*
 * Takes the local ad network through starting, requesting, showing, clicking and closing ads, and
 * compares the events it delivers with the expected ones. EventLog subscribes to the current
 * runtime's events and turns each into a line of text, while Step and RunFor move the frames on so
 * that scheduled work falls due. The network belongs to the current runtime, so a ScopedRuntime
 * gives a test one that was never started, and a log meant for it must be created afterwards. The
 * last test reads the same state through the overlay that a window would draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "sdk/ad_network/AdMode.h"
#include "sdk/ad_network/AdOverlay.h"
#include "sdk/ad_network/LocalAdNetwork.h"
#include "tests/support/AdTestSupport.h"

using AdNetwork::AdFormat;
using AdNetwork::AdMode;
using AdNetwork::LocalAdNetwork;
using AdTest::RunFor;
using AdTest::Step;

namespace {

// StartNetwork registers each unit for one format only, which the case of an interstitial unit
// requested as a rewarded video relies on.
const std::string INTER = "inter-unit";
const std::string REWARD = "reward-unit";

// Writes every delivered event as "Name(unit)" / "Name(unit, error)".
class EventLog {
  public:
    // Subscribes to the network of the runtime that is current now. The log stays with that
    // network when another runtime becomes current later, so a test can hold one log for each
    // runtime.
    EventLog() {
        AdNetwork::AdNetworkEvents& e = LocalAdNetwork::Events();
        unit(e.SdkInitialized, "SdkInitialized");
        unit(e.InterstitialLoaded, "InterstitialLoaded");
        error(e.InterstitialFailed, "InterstitialFailed");
        unit(e.InterstitialShown, "InterstitialShown");
        unit(e.InterstitialClicked, "InterstitialClicked");
        unit(e.InterstitialDismissed, "InterstitialDismissed");
        unit(e.InterstitialExpired, "InterstitialExpired");
        unit(e.RewardedVideoLoaded, "RewardedVideoLoaded");
        error(e.RewardedVideoFailed, "RewardedVideoFailed");
        unit(e.RewardedVideoExpired, "RewardedVideoExpired");
        unit(e.RewardedVideoShown, "RewardedVideoShown");
        unit(e.RewardedVideoClicked, "RewardedVideoClicked");
        error(e.RewardedVideoFailedToPlay, "RewardedVideoFailedToPlay");
        int token = e.RewardedVideoReceivedReward.Subscribe(
            [this](const std::string& id, const std::string& label, float amount) {
                // The amount is cut to a whole number, so a reward of 1 is written as "1" and not
                // as "1.000000".
                events.push_back("RewardedVideoReceivedReward(" + id + ", " + label + ", " +
                                 std::to_string(static_cast<int>(amount)) + ")");
            });
        // Here e is itself a reference, so the capture refers to the events object and stays valid
        // after the constructor returns.
        unsubscribe.push_back([&e, token] { e.RewardedVideoReceivedReward.Unsubscribe(token); });
        unit(e.RewardedVideoClosed, "RewardedVideoClosed");
        unit(e.RewardedVideoLeavingApplication, "RewardedVideoLeavingApplication");
    }
    // The handlers write through this, so they must be gone before the log is. The events object
    // must still exist at this point, which is why tests declare the log after the ScopedRuntime:
    // locals are destroyed in reverse order.
    ~EventLog() {
        for (auto& u : unsubscribe) u();
    }
    // A copy would unsubscribe the same tokens a second time, while the handlers went on writing
    // into the first log.
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
    std::vector<std::string> events;

  private:
    // One function for each subscription, holding the event and the token it was given.
    std::vector<std::function<void()>> unsubscribe;
    // The name is taken by value and copied into the handler, since the handler runs long after
    // this call has returned.
    void unit(AdNetwork::UnitEvent& ev, std::string name) {
        int token = ev.Subscribe(
            [this, name](const std::string& id) { events.push_back(name + "(" + id + ")"); });
        unsubscribe.push_back([&ev, token] { ev.Unsubscribe(token); });
    }
    // Same as unit(), for events that carry an error text too; the text becomes part of the line,
    // so the tests compare the exact wording.
    void error(AdNetwork::UnitErrorEvent& ev, std::string name) {
        int token = ev.Subscribe([this, name](const std::string& id, const std::string& err) {
            events.push_back(name + "(" + id + ", " + err + ")");
        });
        unsubscribe.push_back([&ev, token] { ev.Unsubscribe(token); });
    }
};

class LocalAdNetworkTest : public AdTest::AdFixture {
  protected:
    // Brings the current runtime's network to the started state, running 0.05 s past its start
    // delay. Most tests create their EventLog after this call, so SdkInitialized is absent from
    // their expected lists; a log or trace set up before it does see that event.
    void StartNetwork() {
        LocalAdNetwork::InitializeSdk({INTER});
        LocalAdNetwork::RegisterInterstitialAdUnits({INTER});
        LocalAdNetwork::RegisterRewardedVideoAdUnits({REWARD});
        RunFor(LocalAdNetwork::Timings().InitSeconds + 0.05);
        ASSERT_TRUE(LocalAdNetwork::IsSdkInitialized());
    }
    static void Request(AdFormat f, const std::string& id) {
        if (f == AdFormat::Interstitial)
            LocalAdNetwork::RequestInterstitialAd(id);
        else
            LocalAdNetwork::RequestRewardedVideo(id);
    }
    static void Show(AdFormat f, const std::string& id) {
        if (f == AdFormat::Interstitial)
            LocalAdNetwork::ShowInterstitialAd(id);
        else
            LocalAdNetwork::ShowRewardedVideo(id);
    }
};

TEST_F(LocalAdNetworkTest, InitialisationCompletesLaterAndNeedsAnAdUnitId) {
    EventLog log;
    LocalAdNetwork::InitializeSdk({"any-unit"});
    EXPECT_FALSE(LocalAdNetwork::IsSdkInitialized());
    // Half the delay and then a whole one make 1.5 times InitSeconds, so the start falls due
    // within the second run and not the first.
    RunFor(LocalAdNetwork::Timings().InitSeconds * 0.5);
    EXPECT_FALSE(LocalAdNetwork::IsSdkInitialized());
    EXPECT_TRUE(log.events.empty());
    RunFor(LocalAdNetwork::Timings().InitSeconds);
    EXPECT_TRUE(LocalAdNetwork::IsSdkInitialized());
    EXPECT_EQ(log.events, std::vector<std::string>{"SdkInitialized(any-unit)"});

    Engine::ScopedRuntime fresh;  // a network never started
    // Subscribes to the fresh runtime's network; the first log goes on listening to the earlier
    // one.
    EventLog withoutUnit;
    // With an empty unit id the network neither starts nor reports an error.
    LocalAdNetwork::InitializeSdk({""});
    RunFor(2.0);
    EXPECT_FALSE(LocalAdNetwork::IsSdkInitialized());
    EXPECT_TRUE(withoutUnit.events.empty());
}

// Request, then show whatever loaded, under each behaviour; the game clock is frozen
// throughout, as it is during every ad.
TEST_F(LocalAdNetworkTest, EachModeGivesItsEventSequence) {
    // The expected list is the whole sequence in order, so an extra or repeated event fails a case
    // just as a missing one does.
    struct Case {
        const char* name;
        AdMode mode;
        AdFormat format;
        bool online;
        std::vector<std::string> expected;
    } cases[] = {
        {"fill interstitial",
         AdMode::Fill,
         AdFormat::Interstitial,
         true,
         {"InterstitialLoaded(inter-unit)", "InterstitialShown(inter-unit)",
          "InterstitialDismissed(inter-unit)"}},
        {"fill rewarded",
         AdMode::Fill,
         AdFormat::RewardedVideo,
         true,
         {"RewardedVideoLoaded(reward-unit)", "RewardedVideoShown(reward-unit)",
          "RewardedVideoReceivedReward(reward-unit, reward, 1)",
          "RewardedVideoClosed(reward-unit)"}},
        {"watch rewarded",
         AdMode::Watch,
         AdFormat::RewardedVideo,
         true,
         {"RewardedVideoLoaded(reward-unit)", "RewardedVideoShown(reward-unit)",
          "RewardedVideoReceivedReward(reward-unit, reward, 1)",
          "RewardedVideoClosed(reward-unit)"}},
        {"close-early rewarded",
         AdMode::CloseEarly,
         AdFormat::RewardedVideo,
         true,
         {"RewardedVideoLoaded(reward-unit)", "RewardedVideoShown(reward-unit)",
          "RewardedVideoClosed(reward-unit)"}},
        {"close-early interstitial",
         AdMode::CloseEarly,
         AdFormat::Interstitial,
         true,
         {"InterstitialLoaded(inter-unit)", "InterstitialShown(inter-unit)",
          "InterstitialDismissed(inter-unit)"}},
        {"play-fail rewarded",
         AdMode::PlayFail,
         AdFormat::RewardedVideo,
         true,
         {"RewardedVideoLoaded(reward-unit)",
          "RewardedVideoFailedToPlay(reward-unit, Ad playback failed)"}},
        {"play-fail interstitial",
         AdMode::PlayFail,
         AdFormat::Interstitial,
         true,
         {"InterstitialLoaded(inter-unit)", "InterstitialFailed(inter-unit, Ad playback failed)"}},
        {"nofill interstitial",
         AdMode::NoFill,
         AdFormat::Interstitial,
         true,
         {"InterstitialFailed(inter-unit, No fill)"}},
        {"nofill rewarded",
         AdMode::NoFill,
         AdFormat::RewardedVideo,
         true,
         {"RewardedVideoFailed(reward-unit, No fill)"}},
        {"offline rewarded",
         AdMode::Fill,
         AdFormat::RewardedVideo,
         false,
         {"RewardedVideoFailed(reward-unit, No network connection)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::ScopedRuntime fresh;  // a network never started
        // The network is started online and only then given the case's connection, so the offline
        // case fails at its request and not at the start.
        Engine::Host::ForceOnline(true);
        StartNetwork();
        // With the game clock stopped, loading and playing must still advance in RunFor, or no
        // case would get beyond its request.
        Engine::Time::SetTimeScale(0.0f);
        LocalAdNetwork::SetMode(c.mode);
        // Created after the start, so the first entry is the answer to the request.
        EventLog log;
        const std::string& id = c.format == AdFormat::Interstitial ? INTER : REWARD;
        Engine::Host::ForceOnline(c.online);
        Request(c.format, id);
        RunFor(LocalAdNetwork::Timings().LoadSeconds + 0.1);
        // Only a load leads to a show. With no fill or no connection the first entry is a failure,
        // such as "InterstitialFailed(inter-unit, No fill)", and the case ends there.
        if (!log.events.empty() && log.events[0].find("Loaded") != std::string::npos) {
            Show(c.format, id);
            // One wait serves both formats: it covers a whole rewarded video, and the interstitial
            // cases expect their dismissal within it too.
            RunFor(LocalAdNetwork::Timings().RewardedSeconds + 1.0);
        }
        EXPECT_EQ(log.events, c.expected);
        // Holds after failures as well: an ad that could not play must not leave the network
        // marked as showing.
        EXPECT_FALSE(LocalAdNetwork::IsAdShowing());
        // The next case starts its network with the clock running again.
        Engine::Time::SetTimeScale(1.0f);
    }
}

// A request that cannot be served is still answered, with one failure event that carries the
// requested unit's id and a readable reason.
TEST_F(LocalAdNetworkTest, RequestsThatCannotBeServedFailReadably) {
    struct Case {
        const char* name;
        bool initialised;
        AdFormat format;
        std::string unit;
        std::string expected;
    } cases[] = {
        {"before initialisation", false, AdFormat::Interstitial, INTER,
         "InterstitialFailed(inter-unit, Ad network is not initialized)"},
        {"unknown unit", true, AdFormat::Interstitial, "other",
         "InterstitialFailed(other, Ad unit other is not registered for interstitials)"},
        {"interstitial unit as rewarded", true, AdFormat::RewardedVideo, INTER,
         "RewardedVideoFailed(inter-unit, Ad unit inter-unit is not registered for rewarded "
         "videos)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::ScopedRuntime fresh;  // a network never started
        // Left out for the first case, whose request goes to a network that has neither started
        // nor had units registered.
        if (c.initialised) StartNetwork();
        EventLog log;
        Request(c.format, c.unit);
        // Waits as long as a load would take, so a load event arriving after the failure would
        // show up in the comparison.
        RunFor(LocalAdNetwork::Timings().LoadSeconds + 0.1);
        EXPECT_EQ(log.events, std::vector<std::string>{c.expected});
    }
}

// The two formats report this differently: a rewarded video has a failed-to-play event of its own,
// while an interstitial uses the same InterstitialFailed event as a failed load.
TEST_F(LocalAdNetworkTest, ShowingWhatIsNotLoadedFailsToPlay) {
    StartNetwork();
    EventLog log;
    LocalAdNetwork::ShowRewardedVideo(REWARD);
    LocalAdNetwork::ShowInterstitialAd(INTER);
    RunFor(0.1);
    // The failures arrive in the order of the calls.
    EXPECT_EQ(log.events, (std::vector<std::string>{
                              "RewardedVideoFailedToPlay(reward-unit, Ad is not ready to show)",
                              "InterstitialFailed(inter-unit, Ad is not ready to show)"}));
    EXPECT_FALSE(LocalAdNetwork::IsAdShowing());
}

TEST_F(LocalAdNetworkTest, EventsArriveAtTheStartOfALaterFrameNeverInsideTheCall) {
    StartNetwork();
    EventLog log;
    LocalAdNetwork::RequestInterstitialAd(INTER);
    LocalAdNetwork::RequestInterstitialAd(INTER);  // the load under way answers both
    RunFor(LocalAdNetwork::Timings().LoadSeconds + 0.1);
    // Two requests give one event, because the second joined the load that was already under way.
    ASSERT_EQ(log.events, std::vector<std::string>{"InterstitialLoaded(inter-unit)"});

    // A request for a loaded unit answers again, but only on the next frame.
    LocalAdNetwork::RequestInterstitialAd(INTER);
    EXPECT_EQ(log.events.size(), 1u);
    Step();
    EXPECT_EQ(log.events.size(), 2u);

    LocalAdNetwork::ShowInterstitialAd(INTER);
    // The showing state changes inside the call, while the Shown event waits for the next frame.
    // Code that must know at once whether an ad is up has to ask IsAdShowing rather than wait for
    // the event.
    EXPECT_TRUE(LocalAdNetwork::IsAdShowing());
    EXPECT_EQ(log.events.size(), 2u);
    Step();
    EXPECT_EQ(log.events.back(), "InterstitialShown(inter-unit)");
}

TEST_F(LocalAdNetworkTest, WindowedRewardedVideoPaysOnlyAtTheEndAndWaitsForClose) {
    // In interactive mode an ad stays up until Close is called, even after it has played to its
    // end; otherwise it finishes by itself, as the mode test above expects.
    LocalAdNetwork::SetInteractive(true);
    StartNetwork();
    const double length = LocalAdNetwork::Timings().RewardedSeconds;
    // Both rounds use the same network, so the second also shows that a unit closed early can be
    // requested and shown again.
    for (bool closeBeforeEnd : {true, false}) {
        SCOPED_TRACE(closeBeforeEnd ? "closed before the end" : "closed after the end");
        // A new log each round, so that the expected list covers that round alone.
        EventLog log;
        LocalAdNetwork::RequestRewardedVideo(REWARD);
        RunFor(LocalAdNetwork::Timings().LoadSeconds + 0.1);
        LocalAdNetwork::ShowRewardedVideo(REWARD);
        ASSERT_TRUE(LocalAdNetwork::IsAdShowing());
        EXPECT_EQ(LocalAdNetwork::ShowingFormat(), AdFormat::RewardedVideo);
        EXPECT_EQ(LocalAdNetwork::ShowingAdUnitId(), REWARD);
        EXPECT_NEAR(LocalAdNetwork::SecondsLeft(), length, 0.05);
        // A rewarded video may be closed from its first moment, at the price of the reward; an
        // interstitial may not, as the next test shows.
        EXPECT_TRUE(LocalAdNetwork::CanClose());
        RunFor(length * 0.5);
        // The tolerance allows for time that moves on in whole frames.
        EXPECT_NEAR(LocalAdNetwork::SecondsLeft(), length * 0.5, 0.1);
        EXPECT_FALSE(LocalAdNetwork::RewardGranted());
        if (!closeBeforeEnd) {
            // Together with the first half this makes 1.5 lengths, well past the end.
            RunFor(length);
            EXPECT_TRUE(LocalAdNetwork::IsAdShowing());  // a person closes it
            EXPECT_TRUE(LocalAdNetwork::RewardGranted());
            // The time left stops at exactly 0 and does not go negative, although half a length
            // more has gone by.
            EXPECT_EQ(LocalAdNetwork::SecondsLeft(), 0.0f);
        }
        LocalAdNetwork::Close();
        // Closing takes effect inside the call; the Closed event comes with the frames run next.
        EXPECT_FALSE(LocalAdNetwork::IsAdShowing());
        RunFor(length + 1.0);  // the forfeited reward never comes
        std::vector<std::string> expected{"RewardedVideoLoaded(reward-unit)",
                                          "RewardedVideoShown(reward-unit)"};
        // The reward is listed before Closed, since it is granted when the video ends and not when
        // it is closed.
        if (!closeBeforeEnd)
            expected.push_back("RewardedVideoReceivedReward(reward-unit, reward, 1)");
        expected.push_back("RewardedVideoClosed(reward-unit)");
        EXPECT_EQ(log.events, expected);
    }
}

TEST_F(LocalAdNetworkTest, WindowedInterstitialClosesOnlyAfterItsCountdown) {
    LocalAdNetwork::SetInteractive(true);
    StartNetwork();
    EventLog log;
    LocalAdNetwork::RequestInterstitialAd(INTER);
    RunFor(LocalAdNetwork::Timings().LoadSeconds + 0.1);
    LocalAdNetwork::ShowInterstitialAd(INTER);
    RunFor(0.5);
    EXPECT_FALSE(LocalAdNetwork::CanClose());
    // During the countdown Close does nothing: the ad stays up and, as the final list shows, no
    // dismissal is reported.
    LocalAdNetwork::Close();
    EXPECT_TRUE(LocalAdNetwork::IsAdShowing());
    // With the half second above this passes the end of the countdown. The ad may now be closed
    // but does not close by itself.
    RunFor(LocalAdNetwork::Timings().InterstitialSeconds);
    EXPECT_TRUE(LocalAdNetwork::CanClose());
    EXPECT_TRUE(LocalAdNetwork::IsAdShowing());
    // A click is reported but leaves the ad up, so it still takes Close to dismiss it.
    LocalAdNetwork::Click();
    Step();
    LocalAdNetwork::Close();
    Step();
    EXPECT_EQ(log.events,
              (std::vector<std::string>{
                  "InterstitialLoaded(inter-unit)", "InterstitialShown(inter-unit)",
                  "InterstitialClicked(inter-unit)", "InterstitialDismissed(inter-unit)"}));
}

TEST_F(LocalAdNetworkTest, ClickingARewardedVideoLeavesTheApplication) {
    StartNetwork();
    EventLog log;
    LocalAdNetwork::RequestRewardedVideo(REWARD);
    RunFor(LocalAdNetwork::Timings().LoadSeconds + 0.1);
    LocalAdNetwork::ShowRewardedVideo(REWARD);
    // Lets the Shown event arrive first, so the click's events take places 2 and 3 of the log.
    Step();
    LocalAdNetwork::Click();
    Step();
    // Stops the test here if there are fewer events, as the lines below index into the list. Only
    // a few frames have passed, so neither reward nor Closed is among the four.
    ASSERT_EQ(log.events.size(), 4u);
    EXPECT_EQ(log.events[2], "RewardedVideoClicked(reward-unit)");
    EXPECT_EQ(log.events[3], "RewardedVideoLeavingApplication(reward-unit)");
}

TEST_F(LocalAdNetworkTest, ALoadedAdLeftTooLongExpires) {
    AdNetwork::AdTimings t;
    t.ExpirySeconds = 2.0;
    // Replaces the timings before the network starts; only the expiry differs from the defaults.
    LocalAdNetwork::SetTimings(t);
    StartNetwork();
    EventLog log;
    LocalAdNetwork::RequestRewardedVideo(REWARD);
    // The expiry counts from the load. With 2 s the ad expires at about LoadSeconds + 2, and the
    // run goes on to LoadSeconds + 2.1, so the event has arrived before the show.
    RunFor(t.LoadSeconds + 0.1 + t.ExpirySeconds);
    LocalAdNetwork::ShowRewardedVideo(REWARD);
    RunFor(0.1);
    // Showing an expired ad gives a reason of its own, distinct from "Ad is not ready to show" for
    // a unit that was never loaded.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"RewardedVideoLoaded(reward-unit)",
                                        "RewardedVideoExpired(reward-unit)",
                                        "RewardedVideoFailedToPlay(reward-unit, Ad has expired)"}));
    // A new request loads afresh.
    LocalAdNetwork::RequestRewardedVideo(REWARD);
    RunFor(t.LoadSeconds + 0.1);
    EXPECT_EQ(log.events.back(), "RewardedVideoLoaded(reward-unit)");
}

// Each runtime has a network of its own: work scheduled by another runtime's network, or
// by one that is gone, never reaches it.
TEST_F(LocalAdNetworkTest, ScheduledWorkReachesOnlyTheNetworkThatScheduledIt) {
    StartNetwork();
    EventLog outer;
    // The load is still pending when the other runtimes take over below.
    LocalAdNetwork::RequestInterstitialAd(INTER);
    {
        Engine::ScopedRuntime other;
        EventLog inner;
        LocalAdNetwork::InitializeSdk({REWARD});
        // Long enough for the outer load to have fallen due too, had its work been tied to time
        // alone. The inner log must show nothing but its own network's start.
        RunFor(LocalAdNetwork::Timings().LoadSeconds + 0.1);
        EXPECT_EQ(inner.events, std::vector<std::string>{"SdkInitialized(reward-unit)"});
    }
    {
        Engine::ScopedRuntime gone;
        LocalAdNetwork::InitializeSdk({REWARD});  // its runtime ends before the start is due
    }
    // Back in the outer runtime, this covers both its own pending load and the start scheduled by
    // the runtime that has ended.
    RunFor(LocalAdNetwork::Timings().InitSeconds + LocalAdNetwork::Timings().LoadSeconds + 0.1);
    // The load survived the time spent in other runtimes, and no "SdkInitialized(reward-unit)"
    // from either of them came through.
    EXPECT_EQ(outer.events, std::vector<std::string>{"InterstitialLoaded(inter-unit)"});
    EXPECT_TRUE(LocalAdNetwork::IsSdkInitialized());
}

TEST_F(LocalAdNetworkTest, EveryActionIsTraced) {
    std::vector<nlohmann::json> lines;
    // Set before the start so that the trace includes SdkInitialized. Each line must be valid
    // JSON, as parse throws on anything else.
    Engine::Trace::SetSink(
        [&](const std::string& l) { lines.push_back(nlohmann::json::parse(l)); });
    StartNetwork();
    LocalAdNetwork::RequestRewardedVideo(REWARD);
    RunFor(LocalAdNetwork::Timings().LoadSeconds + 0.1);
    LocalAdNetwork::ShowRewardedVideo(REWARD);
    RunFor(LocalAdNetwork::Timings().RewardedSeconds + 0.5);
    // The sink holds a reference to the local list, so it is removed before that list goes away.
    Engine::Trace::ClearSink();
    std::vector<std::string> seen;
    for (const auto& l : lines) {
        // Other parts of the engine may write to the same trace; only the ad lines are compared.
        if (l["ev"] != "ad") continue;
        seen.push_back(l["what"].get<std::string>() + ":" + l["unit"].get<std::string>());
    }
    // Calls appear under lower-case names ("request", "show") and delivered events under their
    // own, in one sequence, so the trace shows which call led to which event.
    EXPECT_EQ(seen, (std::vector<std::string>{"SdkInitialized:inter-unit", "request:reward-unit",
                                              "RewardedVideoLoaded:reward-unit", "show:reward-unit",
                                              "RewardedVideoShown:reward-unit",
                                              "RewardedVideoReceivedReward:reward-unit",
                                              "RewardedVideoClosed:reward-unit"}));
}

// The match is exact: a capital letter, an extra hyphen or a trailing space makes the text no mode
// at all rather than the nearest one.
TEST(AdModeText, ParsesTheFiveModesAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<AdMode> mode;
    } cases[] = {{"fill", AdMode::Fill},          {"nofill", AdMode::NoFill},
                 {"watch", AdMode::Watch},        {"close-early", AdMode::CloseEarly},
                 {"play-fail", AdMode::PlayFail}, {"", std::nullopt},
                 {"Fill", std::nullopt},          {"no-fill", std::nullopt},
                 {"watch ", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AdNetwork::ParseAdMode(c.text), c.mode);
        if (c.mode) {
            // Name and parser must agree in both directions, so a mode written out can be read
            // back.
            EXPECT_STREQ(AdNetwork::AdModeName(*c.mode), c.text);
        }
    }
}

}  // namespace

// What a window draws and does with the shown ad, through the engine's overlay.
TEST_F(LocalAdNetworkTest, TheOverlayDescribesTheShownAdAndClosesItOnlyWhenItMayClose) {
    AdNetwork::AdOverlay overlay;
    // Makes the network interactive through the overlay, so the ads below wait to be closed.
    overlay.SetInteractive(true);
    StartNetwork();
    EXPECT_FALSE(overlay.Showing());

    LocalAdNetwork::RequestInterstitialAd(INTER);
    RunFor(LocalAdNetwork::Timings().LoadSeconds + 0.1);
    LocalAdNetwork::ShowInterstitialAd(INTER);
    RunFor(0.5);
    ASSERT_TRUE(overlay.Showing());
    Engine::OverlayView view;
    overlay.Describe(view);
    // The countdown is rounded up to whole seconds: 2.5 s left reads as 3, and 0 appears only once
    // no time is left. The label and the number must both follow this.
    const int left = static_cast<int>(std::ceil(LocalAdNetwork::SecondsLeft()));
    EXPECT_FALSE(view.closeActive);
    EXPECT_EQ(view.closeCountdown, left);
    EXPECT_NE(std::string(view.status).find("Close in " + std::to_string(left) + " s"),
              std::string::npos)
        << view.status;
    // Half a second in, the progress lies strictly between its ends; it reaches exactly 1 once the
    // countdown is over.
    EXPECT_GT(view.progress, 0.0f);
    EXPECT_LT(view.progress, 1.0f);
    overlay.Back();  // too early: the back key leaves it up
    EXPECT_TRUE(overlay.Showing());
    RunFor(LocalAdNetwork::Timings().InterstitialSeconds);
    // The same view is filled again, so Describe must overwrite what the earlier call left in it.
    overlay.Describe(view);
    EXPECT_TRUE(view.closeActive);
    EXPECT_EQ(view.progress, 1.0f);
    // The same key that was ignored during the countdown now closes the ad, at once and without
    // waiting for a frame.
    overlay.Back();
    EXPECT_FALSE(overlay.Showing());

    // A rewarded video may be left at once, and says when it has paid.
    LocalAdNetwork::RequestRewardedVideo(REWARD);
    RunFor(LocalAdNetwork::Timings().LoadSeconds + 0.1);
    LocalAdNetwork::ShowRewardedVideo(REWARD);
    ASSERT_TRUE(overlay.Showing());
    overlay.Describe(view);
    // No time has passed since the show, so the close button is active from the start, unlike the
    // interstitial's.
    EXPECT_TRUE(view.closeActive);
    EXPECT_NE(std::string(view.subtitle), "");
    // The video has ended, but the overlay stays up to tell the player about the reward until it
    // is closed.
    RunFor(LocalAdNetwork::Timings().RewardedSeconds + 0.1);
    overlay.Describe(view);
    EXPECT_NE(std::string(view.status).find("Reward granted"), std::string::npos) << view.status;
    overlay.Close();
    EXPECT_FALSE(overlay.Showing());
    overlay.SetInteractive(false);
}
