// The game's own labels come from one table in both languages, chosen by the system
// language; a broken table or a key it lacks is reported, not silently shown wrong.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/screens/GameLabels.h"
#include "scenario/GameFixture.h"

namespace {

using GameScene::GameLabels;

// The first row ends in a carriage return and line feed, the second in a line feed alone. The
// return must not end up in the Japanese text.
TEST(GameLabelsTable, ParsesRowsAndSkipsCommentsAndBlankLines) {
    GameLabels::Table t;
    std::string error;
    ASSERT_TRUE(
        GameLabels::Parse("# labels\n\nPlay\tPLAY\tプレイ\r\nClose\tCLOSE\tとじる\n", t, error))
        << error;
    // Checked before the lookups, because operator[] would add an empty row for a missing key.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t["Play"].en, "PLAY");
    EXPECT_EQ(t["Play"].ja, "プレイ");
    EXPECT_EQ(t["Close"].ja, "とじる");
}

TEST(GameLabelsTable, RejectsABrokenLineWithItsNumber) {
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"Play\tPLAY\n", "1:"},                          // no Japanese
        {"# c\nPlay\tPLAY\t\n", "2:"},                   // empty Japanese
        {"Play\t\tプレイ\n", "1:"},                      // empty English
        {"\tPLAY\tプレイ\n", "1:"},                      // no key
        {"Play\tPLAY\tプレイ\tmore\n", "1:"},            // a fourth column
        {"Play\tPLAY\tプレイ\nPlay\tGO\tゴー\n", "2:"},  // a key twice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GameLabels::Table t;
        std::string error;
        EXPECT_FALSE(GameLabels::Parse(c.text, t, error));
        // rfind with position 0 matches only at the start, so the message must begin with the line
        // number.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
}

// Boots the game while listening to the log, so that label errors raised during the boot are
// caught too. The language parameter exists only in the TEST_P tests; a TEST_F test must not call
// GetParam.
class GameLabelsInGame : public GameTest::GameFixture,
                         public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Keeps only messages starting with "labels:". They are stored as strings, since the view
        // is only lent for the call.
        sink = Engine::Log::AddSink([this](Engine::LogLevel, std::string_view text) {
            if (text.rfind("labels:", 0) == 0) labelErrors.emplace_back(text);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the rest is taken down.
        Engine::Log::RemoveSink(sink);
        GameFixture::TearDown();
    }
    // By name, shown or not.
    static Engine::GameObject* FindAny(std::string_view name) {
        // The walk visits inactive objects as well and does not stop early; the first match is
        // kept.
        Engine::GameObject* found = nullptr;
        Engine::SceneManager::ActiveScene()->Walk([&](Engine::GameObject& o) {
            if (!found && o.Name() == name) found = &o;
        });
        return found;
    }

    std::vector<std::string> labelErrors;
    int sink = 0;
};

// Labels of each screen, read back from the built scene in the device's language.
TEST_P(GameLabelsInGame, EveryScreenShowsTheTableInTheSystemLanguage) {
    const std::string lang = GetParam();
    // Set before booting, because the labels are chosen while the scene is built.
    Engine::Host::SetLanguage(lang);
    BootAgreed();
    GameLabels::Table table;
    std::string error;
    // The expected texts come from the game's own table, so rewording a label does not break this
    // test.
    auto text = Engine::Resources::LoadText(GameLabels::TABLE_PATH);
    ASSERT_TRUE(text);
    ASSERT_TRUE(GameLabels::Parse(*text, table, error)) << error;
    const struct {
        const char* object;
        const char* key;
    } shown[] = {
        {"TextTutorialPlay", "HoldToStretch"},
        {"imgBestScoreLabel", "NewBest"},
        {"LabelBestScore", "Best"},
        {"ImgBonusBtLabel", "CoinX2"},
        {"TextNextCat", "NextCat"},
        {"BtYesLabel", "Continue"},
        {"BtNoLabel", "NoThanks"},
        {"BtCloseLabel", "Close"},
        {"TextCatSelectTitle", "MyCats"},
        {"TextTutorialTitle", "HowToPlay"},
        {"BtAgreeLabel", "Agree"},
        {"AniNowLoading", "NowLoading"},
    };
    for (const auto& s : shown) {
        SCOPED_TRACE(s.object);
        Engine::GameObject* obj = FindAny(s.object);
        ASSERT_NE(obj, nullptr);
        auto* t = obj->GetComponent<Engine::Text>();
        ASSERT_NE(t, nullptr);
        // at() throws for a key the table lacks, which fails the test.
        const GameLabels::Row& row = table.at(s.key);
        EXPECT_EQ(t->GetText(), lang == "ja" ? row.ja : row.en);
    }
    // front() is evaluated only if the check fails, when the list is not empty.
    EXPECT_TRUE(labelErrors.empty()) << labelErrors.front();
}

INSTANTIATE_TEST_SUITE_P(Languages, GameLabelsInGame, ::testing::Values("en", "ja"));

TEST_F(GameLabelsInGame, AKeyTheTableLacksShowsItselfAndIsLoggedOnce) {
    BootAgreed();
    ASSERT_TRUE(labelErrors.empty());
    EXPECT_EQ(GameLabels::Get("NoSuchLabel"), "NoSuchLabel");
    // The second request returns the key again but adds no message, so one missing label cannot
    // fill the log.
    EXPECT_EQ(GameLabels::Get("NoSuchLabel"), "NoSuchLabel");
    ASSERT_EQ(labelErrors.size(), 1u);
    EXPECT_NE(labelErrors[0].find("NoSuchLabel"), std::string::npos);
}

}  // namespace
