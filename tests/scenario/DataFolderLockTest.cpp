// One copy of the game per data folder: a second copy says so and leaves the folder as it
// found it; a killed first copy does not keep the next one out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <thread>

#include "engine/prefs/AdvisoryFolderLock.h"
#include "engine/prefs/PersistentStore.h"
#include "game/app/GameApp.h"
#include "scenario/GameProcess.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> folderContents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = GameTest::ReadFile(e.path());
    return files;
}

class TwoCopies : public ::testing::Test {
  protected:
    fs::path Data() const { return dir.Path() / "data"; }
    std::vector<std::string> Args(std::vector<std::string> extra) const {
        std::vector<std::string> args = {"--headless", "--data-dir", Data().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // Starts a first copy that plays on until killed and waits until it holds the folder.
    bool StartFirst(GameTest::GameProcess& first) {
        if (!first.Start(Args({"--pref", "userAgree=1", "--pref", "userNowStageNo=10", "--pref",
                               "userHaveCoinNum=329", "--seconds", "100000"}),
                         dir.Path() / "first"))
            return false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            Engine::AdvisoryFolderLock probe;
            std::string why;
            if (fs::exists(Data() / Engine::PersistentStore::FILE_NAME) &&
                probe.Acquire(Data(), why) == Engine::DataFolderLock::Answer::HeldElsewhere)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    GameTest::TempDir dir{"twocopies"};
};

TEST_F(TwoCopies, TheSecondSaysSoInThePlayersLanguageAndChangesNothing) {
    GameTest::GameProcess first;
    ASSERT_TRUE(StartFirst(first));
    ASSERT_TRUE(first.Pause());  // holds the folder and writes nothing while the second runs
    struct Case {
        const char* lang;
        const char* says;
    } cases[] = {{"en", "already running"}, {"ja", "すでに"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        const auto before = folderContents(Data());
        const GameTest::GameRun second =
            GameTest::RunGame(Args({"--lang", c.lang, "--pref", "userSoundSettingState=0", "--pref",
                                    "userNowStageNo=2", "--seconds", "5"}),
                              dir.Path() / "second", 60);
        EXPECT_EQ(second.exitCode, ALREADY_RUNNING_EXIT) << second.err;
        EXPECT_NE(second.err.find(c.says), std::string::npos) << second.err;
        EXPECT_NE(second.err.find(Data().string()), std::string::npos) << second.err;
        EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
        EXPECT_EQ(folderContents(Data()), before);
    }
    first.Kill();
    first.Signal(SIGCONT);
    first.Wait(30);

    // Killed, the first copy holds nothing: the next start plays from its store.
    const fs::path trace = dir.Path() / "third.jsonl";
    const GameTest::GameRun third = GameTest::RunGame(
        Args({"--seconds", "1", "--trace", trace.string()}), dir.Path() / "third");
    EXPECT_EQ(third.exitCode, 0) << third.err;
    const auto stages = GameTest::EventsOf(GameTest::ReadTrace(trace), "stage");
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.front().value("no", -1), 10);
}

}  // namespace
