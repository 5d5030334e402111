// The game's analytics vocabulary: stage names, success words, currencies, content types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/analytics/AppFirebaseClient.h"
#include "tests/support/AnalyticsTestSupport.h"

namespace AppNativeSDKClient {
// Hands the converter to the naming test below, so that it can be checked on plain strings without
// going through a logged call.
struct AppFirebaseClientTestAccess {
    static std::string Snake(std::string_view text) {
        return AppFirebaseClient::convertToSnakeCase(text);
    }
};
}  // namespace AppNativeSDKClient

namespace {

using AppNativeSDKClient::AppFirebaseClient;
using AppNativeSDKClient::ContentType;
using AppNativeSDKClient::VirtualCurrencyName;

// An underscore goes before each capital except one in first place, then everything is lower case.
// "aB" gives "a_b", while "Star" gains none; digits do not start a new word, so "Stage12" stays in
// one piece.
TEST(AppFirebaseClientNamingTest, ConvertToSnakeCase) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"EquippedCat", "equipped_cat"},
        {"ABC", "a_b_c"},  // every capital after the first gets one
        {"AdImpression", "ad_impression"},
        {"equipped", "equipped"},
        {"Star", "star"},
        {"", ""},
        {"aB", "a_b"},
        {"Stage12", "stage12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(AppNativeSDKClient::AppFirebaseClientTestAccess::Snake(c.in), c.out);
    }
}

class AppFirebaseClientTest : public AnalyticsTest::Fixture {
  protected:
    // Keeps, in order, the log lines that begin with the facade's prefix; rfind from position 0
    // matches at the very start or not at all. Other log lines cannot upset the comparisons.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const std::string& l : logs)
            if (l.rfind("FirebaseClient.", 0) == 0) calls.push_back(l);
        return calls;
    }
};

// Compares the whole list of calls, so an extra or missing call fails a case as surely as a wrong
// argument.
TEST_F(AppFirebaseClientTest, GameFactsBecomeTheseCalls) {
    struct Case {
        const char* what;
        std::function<void()> report;
        std::vector<std::string> calls;
    };
    // A clear gives two calls, the level end and then one Stage spent on "stage.3", while a loss
    // gives only the first. An absent last argument of the score is written as nothing after its
    // comma.
    const Case cases[] = {
        {"start",
         [] { AppFirebaseClient::LogEventLevelStart(12); },
         {"FirebaseClient.LogEventLevelStart(stage.12)"}},
        {"clear also spends the stage",
         [] { AppFirebaseClient::LogEventLevelEnd(3, true); },
         {"FirebaseClient.LogEventLevelEnd(stage.3, cleared)",
          "FirebaseClient.LogEventSpendVirtualCurrency(stage.3, Stage, 1)"}},
        {"loss",
         [] { AppFirebaseClient::LogEventLevelEnd(3, false); },
         {"FirebaseClient.LogEventLevelEnd(stage.3, failed)"}},
        {"best score",
         [] { AppFirebaseClient::LogEventPostScore(880, 0, std::nullopt); },
         {"FirebaseClient.LogEventPostScore(880, 0, )"}},
        {"coin pick-up keeps Star as written",
         [] { AppFirebaseClient::LogEventEarnVirtualCurrency(VirtualCurrencyName::Star, 5); },
         {"FirebaseClient.LogEventEarnVirtualCurrency(Star, 5)"}},
        {"cat bought",
         [] {
             // Item and currency names pass through unchanged. Only the content type in the last
             // case is turned into snake case, so "Star" must not become "star" here.
             AppFirebaseClient::LogEventSpendVirtualCurrency("Mike", VirtualCurrencyName::Star,
                                                             300);
         },
         {"FirebaseClient.LogEventSpendVirtualCurrency(Mike, Star, 300)"}},
        {"ad completed",
         [] {
             // A finished ad is booked as spending one AdComplete on the item "advertise".
             AppFirebaseClient::LogEventSpendVirtualCurrency("advertise",
                                                             VirtualCurrencyName::AdComplete, 1);
         },
         {"FirebaseClient.LogEventSpendVirtualCurrency(advertise, AdComplete, 1)"}},
        {"cat equipped",
         [] { AppFirebaseClient::LogEventSelectContent(ContentType::EquippedCat, "Mike"); },
         {"FirebaseClient.LogEventSelectContent(equipped_cat, Mike)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the calls of earlier cases would still be in the list.
        logs.clear();
        c.report();
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_F(AppFirebaseClientTest, ClearReachesTheServiceAsTwoEvents) {
    // Initialised before the report because a facade that is not bound yet drops its events. No
    // configuration is needed for that.
    NativeSDK::FirebaseSDK::FirebaseClient::Instance().Initialize(nullptr, true);
    Settle();
    AppFirebaseClient::LogEventLevelEnd(3, true);
    auto events = Events();
    // An assertion that stops the test, since the lines below index into the list.
    ASSERT_EQ(events.size(), 3u);  // the user property, then the two events
    EXPECT_EQ(events[0]["type"], "user_property");
    EXPECT_EQ(events[1]["name"], "level_end");
    EXPECT_EQ(events[1]["params"],
              (nlohmann::json{{"level_name", "stage.3"}, {"success", "cleared"}}));
    EXPECT_EQ(events[2]["name"], "spend_virtual_currency");
    EXPECT_EQ(events[2]["params"],
              (nlohmann::json{
                  {"item_name", "stage.3"}, {"virtual_currency_name", "Stage"}, {"value", 1}}));
}

TEST_F(AppFirebaseClientTest, RemoteReadsAreForwarded) {
    // The explicit int64_t stores the default as a long, the kind that the read below asks for.
    NativeSDK::FirebaseSDK::RemoteConfigDefaultMap defaults{{"ad_border_continue", int64_t{2}}};
    NativeSDK::FirebaseSDK::FirebaseClient::Instance().SetRemoteConfigDefaults(&defaults);
    // Setting the defaults writes a call line of its own, which Calls would otherwise return along
    // with the read.
    logs.clear();
    EXPECT_EQ(AppFirebaseClient::GetRemoteConfigValueAsLong("ad_border_continue"), 2);
    EXPECT_EQ(Calls(), std::vector<std::string>{
                           "FirebaseClient.GetRemoteConfigValueAsLong(ad_border_continue)"});
}

}  // namespace
