// The whole game in a window (under Xvfb, see run_window_tests.sh): a scripted first start
// agrees to the legal pages, lets the bot play stage 1 and waits on the result dialog,
// while screenshots are taken every half second and the sound is recorded to a file in real
// time (CATROAD_SOUND_FILE). The trace says what was on screen when; the checks read the pictures
// and the sound against it. Everything is kept in artifacts/game_*. A second run (artifacts/ads_*)
// watches one video to its end and closes another early, and checks what is heard meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "engine/platform/windowed/SoundDecoder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using WindowTest::LoadPng;
using WindowTest::Png;
using WindowTest::Region;

constexpr double RUN_SECONDS = 32.0;
constexpr double SHOT_STEP = 0.5;

const char* SCRIPT =
    "# first start: both legal pages, then the bot plays\n"
    "wait 2.5\n"
    "tap BtAgree\n"
    "wait 2.5\n"
    "tap BtAgree\n"
    "wait 1.2\n"
    "autoplay perfect\n"
    "# well into stage 2: fall, for the continue dialog\n"
    "wait 17\n"
    "autoplay miss\n";

struct Shot {
    std::string file;
    double at = -1;  // when it was really taken (the game logs it)
};

struct GameRun {
    bool started = false;
    int exitCode = -1;
    std::string stderrText;
    std::vector<json> trace;
    std::vector<Shot> shots;
    Engine::WavData wav;
    bool wavOk = false;
    std::string wavError;
};

fs::path artifact(const std::string& name) {
    return fs::path(CATROAD_ARTIFACTS) / name;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One run of the game in a window: artifacts/PREFIX_* hold its data folder, script, trace,
// recorded sound and (with `shots`) a screenshot every SHOT_STEP seconds.
GameRun launch(const std::string& prefix, const char* script,
               const std::vector<std::string>& extraArgs, double seconds, bool shots,
               bool checkRedraw = false) {
    GameRun r;
    fs::create_directories(CATROAD_ARTIFACTS);
    const fs::path data = artifact(prefix + "_data");
    fs::remove_all(data);
    for (const auto& e : fs::directory_iterator(CATROAD_ARTIFACTS))
        if (e.path().filename().string().rfind(prefix + "_shot_", 0) == 0) fs::remove(e.path());
    std::ofstream(artifact(prefix + "_script.txt")) << script;
    const fs::path wav = artifact(prefix + "_sound.wav");
    fs::remove(wav);

    std::vector<std::string> args = {CATROAD_EXE,
                                     "--data-dir",
                                     data.string(),
                                     "--seed",
                                     "5",
                                     "--lang",
                                     "en",
                                     "--script",
                                     artifact(prefix + "_script.txt").string(),
                                     "--trace",
                                     artifact(prefix + "_trace.jsonl").string(),
                                     "--seconds",
                                     std::to_string(seconds),
                                     "--log-level",
                                     "info",
                                     "--size",
                                     "540x960"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    for (int i = 0; shots && SHOT_STEP * (i + 2) < seconds; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_shot_%02d.png", prefix.c_str(), i);
        args.push_back("--screenshot");
        args.push_back(artifact(name).string());
        args.push_back("--at");
        args.push_back(std::to_string(SHOT_STEP * (i + 2)));
        r.shots.push_back({artifact(name).string(), -1});
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("CATROAD_", 0) == 0) continue;
        env.push_back(v);
    }
    env.push_back("CATROAD_SOUND_FILE=" + wav.string());
    env.push_back("CATROAD_REPORT_FIRST_FRAME=1");
    // Each screenshot's frame, drawn the cheap way, is also drawn in full and compared.
    if (checkRedraw) env.push_back("CATROAD_CHECK_REDRAW=1");
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string errFile = artifact(prefix + "_stderr.txt").string();
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    r.started = posix_spawn(&pid, CATROAD_EXE, &fa, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&fa);
    if (!r.started) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.stderrText = readAll(errFile);

    std::ifstream in(artifact(prefix + "_trace.jsonl"));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) r.trace.push_back(json::parse(line, nullptr, false));
    // "screenshot: FILE (W x H) at T s"
    for (const json& t : r.trace) {
        if (t.value("ev", "") != "log") continue;
        const std::string text = t.value("text", "");
        if (text.rfind("screenshot: ", 0) != 0) continue;
        for (Shot& s : r.shots) {
            const std::string head = "screenshot: " + s.file + " (";
            if (text.rfind(head, 0) != 0) continue;
            size_t at = text.rfind(" at ");
            if (at != std::string::npos) s.at = std::atof(text.c_str() + at + 4);
        }
    }
    r.wavOk = Engine::WavDecoder::DecodeFile(wav, r.wav, r.wavError);
    return r;
}

GameRun& run() {
    static GameRun r = launch("game", SCRIPT, {}, RUN_SECONDS, true);
    return r;
}

class WindowGame : public ::testing::Test {
  protected:
    void SetUp() override {
        GameRun& r = run();
        ASSERT_TRUE(r.started) << "cannot start " << CATROAD_EXE;
        ASSERT_FALSE(r.trace.empty()) << r.stderrText;
    }
    static const std::vector<json>& Trace() { return run().trace; }
    // Time of the first event matching `pred` at or after `from`.
    template <typename P>
    static std::optional<double> When(P pred, double from = 0) {
        for (const json& t : Trace())
            if (t.value("t", 0.0) >= from && pred(t)) return t.value("t", 0.0);
        return std::nullopt;
    }
    static auto State(const char* to) {
        return
            [to](const json& t) { return t.value("ev", "") == "state" && t.value("to", "") == to; };
    }
    static auto Dialog(const char* name, bool open) {
        return [name, open](const json& t) {
            return t.value("ev", "") == "dialog" && t.value("name", "") == name &&
                   t.value("open", !open) == open;
        };
    }
    static auto Tap(const char* name) {
        return [name](const json& t) {
            return t.value("ev", "") == "tap" && t.value("name", "") == name;
        };
    }
    // The first screenshot taken within [from, to].
    static const Shot* ShotBetween(double from, double to) {
        for (const Shot& s : run().shots)
            if (s.at >= from && s.at <= to) return &s;
        return nullptr;
    }
    static const Shot* LastShotBefore(double t) {
        const Shot* best = nullptr;
        for (const Shot& s : run().shots)
            if (s.at >= 0 && s.at < t) best = &s;
        return best;
    }
};

TEST_F(WindowGame, RunsToTheEndAndReportsItsFigures) {
    const GameRun& r = run();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find("first-interactive-frame "), std::string::npos) << r.stderrText;
    int drawCallLines = 0;
    for (const json& t : Trace()) {
        if (t.value("ev", "") != "log") continue;
        const std::string text = t.value("text", "");
        EXPECT_NE(t.value("level", ""), "error") << text;
        // A frame redrawn in parts draws once per part; batching is about one of them.
        int calls = 0, instances = 0, vertices = 0, passes = 0, busiest = 0;
        if (std::sscanf(text.c_str(),
                        "render: %d draw calls per frame (%d instances, %d UI vertices; %d passes, "
                        "at most %d in one)",
                        &calls, &instances, &vertices, &passes, &busiest) == 5) {
            ++drawCallLines;
            EXPECT_LE(busiest, 80) << "batching has broken down: " << text;
            EXPECT_GE(calls, busiest);
            if (passes > 0) {
                EXPECT_GT(busiest, 0) << text;
            }
        }
    }
    EXPECT_GE(drawCallLines, 3);
    auto logged = [](const std::string& prefix) {
        for (const json& t : Trace())
            if (t.value("ev", "") == "log" && t.value("text", "").rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(logged("window: OpenGL ES 3")) << "the context is OpenGL ES 3";
    EXPECT_TRUE(logged("audio: playing through file ")) << "sound goes to the recording";
    int taken = 0;
    for (const Shot& s : r.shots) taken += s.at >= 0 ? 1 : 0;
    EXPECT_EQ(taken, static_cast<int>(r.shots.size())) << "every screenshot is written";
}

// A run of its own, so the extra whole frames of the check do not disturb the sound's timing.
GameRun& redrawRun() {
    static GameRun r = launch("redraw", SCRIPT, {}, 20.0, true, true);
    return r;
}

TEST(WindowRedraw, FramesRedrawnOnlyWhereTheyChangedEqualFramesDrawnInFull) {
    const GameRun& r = redrawRun();
    ASSERT_TRUE(r.started) << "cannot start " << CATROAD_EXE;
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    bool partial = false;
    int checks = 0, cheap = 0;
    for (const json& t : r.trace) {
        if (t.value("ev", "") != "log") continue;
        const std::string text = t.value("text", "");
        if (text == "render: redrawing only what changes") partial = true;
        long differ = -1, total = 0, redrawn = 0;
        if (std::sscanf(text.c_str(),
                        "redraw-check: %ld of %ld pixels differ from the whole frame (%ld redrawn)",
                        &differ, &total, &redrawn) != 3)
            continue;
        ++checks;
        EXPECT_EQ(differ, 0) << "at " << t.value("t", 0.0) << " s: " << text;
        if (redrawn < total) ++cheap;
    }
    if (!partial) GTEST_SKIP() << "this window system swaps whole frames";
    // Every screenshot of the run is a moment compared: the legal pages, play, the dialogs.
    EXPECT_GE(checks, static_cast<int>(r.shots.size()) - 2);
    // The comparison means something only for frames redrawn in part: waiting on the legal
    // pages and for a touch, the cat's walk.
    EXPECT_GE(cheap, 5) << cheap << " of " << checks << " frames were redrawn in part";
}

TEST_F(WindowGame, LegalPagesShowAPanelWithTextAndTheAgreeButton) {
    for (const char* page : {"Terms", "PrivacyPolicy"}) {
        SCOPED_TRACE(page);
        auto shown = When([page](const json& t) {
            return t.value("ev", "") == "dialog" && t.value("name", "") == "RectDialog" &&
                   t.value("open", false) && t.value("page", "") == page;
        });
        ASSERT_TRUE(shown) << "the page never opened";
        auto agreed = When(Tap("BtAgree"), *shown);
        ASSERT_TRUE(agreed);
        // Fully slid in 0.6 s after it opens, until the agree tap.
        const Shot* s = ShotBetween(*shown + 0.7, *agreed);
        ASSERT_TRUE(s) << "no screenshot while the page was up";
        Png p = LoadPng(s->file);
        ASSERT_TRUE(p) << s->file;
        auto panel = Region(p, 0.12f, 0.2f, 0.88f, 0.75f);
        EXPECT_GT(panel.light, 0.75) << s->file << ": the page panel is light";
        EXPECT_GT(panel.dark, 0.01) << s->file << ": the document's text is drawn";
        EXPECT_LT(panel.dark, 0.3) << s->file;
        auto button = Region(p, 0.2f, 0.9f, 0.5f, 0.95f);
        EXPECT_GT(button.green, 0.5) << s->file << ": the agree button";
    }
}

TEST_F(WindowGame, PlayShowsTheFieldUnderTheHud) {
    auto legalEnd = When([](const json& t) {
        return t.value("ev", "") == "report" && t.value("name", "") == "RecieveLegalEnd";
    });
    auto wait = When(State("Wait"), legalEnd.value_or(0));
    ASSERT_TRUE(wait) << "play never began";
    auto press = When(State("RoadMaking"), *wait);
    ASSERT_TRUE(press);
    const Shot* s = ShotBetween(*wait + 0.3, *press + 0.3);
    ASSERT_TRUE(s) << "no screenshot while waiting for the first touch";
    Png p = LoadPng(s->file);
    ASSERT_TRUE(p);
    // The field: sky, hills and blocks in many colours, not a panel or a blank clear.
    auto field = Region(p, 0.0f, 0.35f, 1.0f, 1.0f);
    EXPECT_GT(field.colours, 40) << s->file;
    EXPECT_LT(field.light, 0.5) << s->file;
    // The HUD's score "0" in dark figures at the top centre.
    auto score = Region(p, 0.4f, 0.12f, 0.6f, 0.2f);
    EXPECT_GT(score.dark, 0.05) << s->file << ": the score is drawn";
}

TEST_F(WindowGame, ALandingMovesTheFieldAlong) {
    auto press = When(State("RoadMaking"));
    ASSERT_TRUE(press);
    auto landing = When([](const json& t) { return t.value("ev", "") == "landing"; }, *press);
    ASSERT_TRUE(landing);
    auto next = When(State("Wait"), *landing);
    ASSERT_TRUE(next) << "the camera never arrived";
    const Shot* before = LastShotBefore(*press);
    const Shot* after = ShotBetween(*next + 0.05, *next + 2.0);
    ASSERT_TRUE(before && after);
    Png a = LoadPng(before->file), b = LoadPng(after->file);
    ASSERT_TRUE(a && b);
    // The camera has glided to the next block: the field below the HUD has changed.
    EXPECT_GT(WindowTest::Difference(a, b, 0.0f, 0.3f, 1.0f, 1.0f), 8.0)
        << before->file << " vs " << after->file;
}

// Each stage build draws a new background tone, never the last one: the sky behind the
// header (where no block reaches) must change colour from stage 1 to stage 2.
TEST_F(WindowGame, TheBackdropTakesEachStagesTone) {
    std::vector<double> builds;
    for (const json& t : Trace())
        if (t.value("ev", "") == "stage") builds.push_back(t.value("t", 0.0));
    ASSERT_GE(builds.size(), 2u) << "stage 2 was never built";
    std::vector<WindowTest::RegionStats> sky;
    for (size_t b = 0; b < 2; ++b) {
        // Any wait for the first touch while this stage is up.
        const double until = b + 1 < builds.size() ? builds[b + 1] : 1e9;
        const Shot* s = nullptr;
        for (auto wait = When(State("Wait"), builds[b]); !s && wait && *wait < until;
             wait = When(State("Wait"), *wait + 0.01)) {
            auto press = When(State("RoadMaking"), *wait);
            s = ShotBetween(*wait + 0.02, press.value_or(until));
        }
        ASSERT_TRUE(s) << "no screenshot while stage " << b + 1 << " waits";
        Png p = LoadPng(s->file);
        ASSERT_TRUE(p) << s->file;
        sky.push_back(Region(p, 0.0f, 0.0f, 0.12f, 0.025f));
        SCOPED_TRACE(s->file);
        EXPECT_LT(sky.back().colours, 6) << "the corner shows only sky";
    }
    double most = 0;
    for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(sky[0].mean[k] - sky[1].mean[k]));
    EXPECT_GT(most, 8.0) << "stage 1 and stage 2 share one backdrop colour";
}

TEST_F(WindowGame, TheResultDialogShowsItsPanelAndTitle) {
    auto open = When(Dialog("ScoreDetail", true));
    ASSERT_TRUE(open) << "stage 1 was not cleared";
    auto closed = When(Dialog("ScoreDetail", false), *open);
    const Shot* s = ShotBetween(*open + 0.8, closed.value_or(1e9));
    ASSERT_TRUE(s) << "no screenshot while the result dialog was up";
    Png p = LoadPng(s->file);
    ASSERT_TRUE(p);
    auto panel = Region(p, 0.15f, 0.3f, 0.85f, 0.4f);
    EXPECT_GT(panel.light, 0.5) << s->file;
    auto title = Region(p, 0.2f, 0.2f, 0.8f, 0.26f);
    EXPECT_GT(title.dark, 0.03) << s->file << ": STAGE 1 CLEAR! is drawn";
}

// How much of a meter is drawn: the longest run of pixels of the meter's colour along a
// row of a band (fractions of the image from the top-left), in pixels.
int meterRun(const Png& p, float y0, float y1, float x0, float x1, const unsigned char rgb[3]) {
    int best = 0;
    for (int y = static_cast<int>(y0 * p.h); y < static_cast<int>(y1 * p.h); ++y) {
        int run = 0;
        for (int x = static_cast<int>(x0 * p.w); x < static_cast<int>(x1 * p.w); ++x) {
            const unsigned char* c =
                p.AtFrac(static_cast<float>(x) / p.w, static_cast<float>(y) / p.h);
            bool on = true;
            for (int k = 0; k < 3; ++k) on = on && std::abs(c[k] - rgb[k]) <= 16;
            run = on ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

// The stage progress bar is empty on the first block and fills as the cat goes on, as far
// as the blocks reached say.
TEST_F(WindowGame, TheProgressBarFillsWithTheStage) {
    auto stage = When([](const json& t) { return t.value("ev", "") == "stage"; });
    ASSERT_TRUE(stage);
    int blocks = 0;
    for (const json& t : Trace())
        if (t.value("ev", "") == "stage") {
            blocks = static_cast<int>(t["blocks"].size());
            break;
        }
    ASSERT_GE(blocks, 3);
    auto legalEnd = When(State("Wait"), 3.0);
    ASSERT_TRUE(legalEnd);
    // The bar: 520 of 1080 canvas units wide at 170 below the top; its ends lie under the dots.
    const unsigned char pink[3] = {245, 115, 153};
    const float barY0 = 0.080f, barY1 = 0.097f, barX0 = 0.28f, barX1 = 0.72f;
    const Shot* first =
        ShotBetween(*legalEnd + 0.1, When(State("RoadMaking"), *legalEnd).value_or(1e9));
    ASSERT_TRUE(first) << "no screenshot on block 0";
    Png a = LoadPng(first->file);
    ASSERT_TRUE(a);
    EXPECT_LT(meterRun(a, barY0, barY1, barX0, barX1, pink), a.w / 60) << first->file;
    // On block 1 (the first landing is never the goal of a stage of three or more blocks),
    // once the walk has refreshed the bar.
    auto landed = When([](const json& t) { return t.value("ev", "") == "landing"; }, *legalEnd);
    ASSERT_TRUE(landed);
    auto waitAfter = When(State("Wait"), *landed);
    ASSERT_TRUE(waitAfter);
    const Shot* later = ShotBetween(*waitAfter + 0.05, *waitAfter + 1.5);
    ASSERT_TRUE(later);
    Png b = LoadPng(later->file);
    ASSERT_TRUE(b);
    const float barPx = 520.0f / 1080.0f * static_cast<float>(b.w);
    const float expected = 1.0f / static_cast<float>(blocks - 1);
    const float shown = static_cast<float>(meterRun(b, barY0, barY1, 0.2f, 0.8f, pink)) / barPx;
    EXPECT_NEAR(shown, expected, 0.12f) << later->file << ": block 1 of " << blocks;
}

// Each countdown meter is full when its countdown starts and shrinks with it: the coin
// bonus offer of the result dialog and the continue offer after a fall.
TEST_F(WindowGame, EachCountdownMeterShrinksAsItsTimeRunsOut) {
    const struct {
        const char* panel;   // the dialog event that starts the countdown
        const char* closes;  // and the one that ends it
        const char* dialog;  // the dialog it stands on: closing it takes the meter away too
        unsigned char rgb[3];
        float y0, y1;
    } meters[] = {
        {"StarMeter", "StarMeter", "ScoreDetail", {223, 91, 149}, 0.54f, 0.58f},
        {"BtYes", "ContinueMain", "ContinueMain", {132, 146, 255}, 0.54f, 0.58f},
    };
    constexpr double COUNTDOWN = 5.0;
    for (const auto& m : meters) {
        SCOPED_TRACE(m.panel);
        auto start = When(Dialog(m.panel, true));
        ASSERT_TRUE(start) << "the countdown never started";
        double end = *start + COUNTDOWN;
        for (const char* name : {m.closes, m.dialog})
            if (auto closed = When(Dialog(name, false), *start)) end = std::min(end, *closed);
        std::vector<std::pair<double, int>> seen;  // shot time, meter length
        for (const Shot& s : run().shots) {
            if (s.at < *start + 0.1 || s.at > end - 0.05) continue;
            Png p = LoadPng(s.file);
            ASSERT_TRUE(p) << s.file;
            seen.push_back({s.at, meterRun(p, m.y0, m.y1, 0.1f, 0.9f, m.rgb)});
        }
        ASSERT_GE(seen.size(), 2u) << "fewer than two screenshots during the countdown";
        const auto& [t0, full] = seen.front();
        const auto& [t1, last] = seen.back();
        // Drawn nearly whole at first, then shorter by the share of the time that has gone.
        ASSERT_GT(full, run().shots.empty() ? 0 : 60) << "no meter drawn at the start";
        const double left0 = 1 - (t0 - *start) / COUNTDOWN, left1 = 1 - (t1 - *start) / COUNTDOWN;
        EXPECT_LT(last, full) << "the meter did not shrink";
        EXPECT_NEAR(static_cast<double>(last) / full, left1 / left0, 0.1)
            << "from " << full << " px at " << t0 << " s to " << last << " px at " << t1 << " s";
    }
}

// RMS of 50 ms blocks of the recording.
std::vector<double> blockRms(const Engine::WavData& w) {
    std::vector<double> out;
    if (w.bitsPerSample != 16 || w.channels < 1) return out;
    const size_t frames = w.samples.size() / 2 / static_cast<size_t>(w.channels);
    const size_t block = static_cast<size_t>(w.sampleRate) / 20;
    const int16_t* s = reinterpret_cast<const int16_t*>(w.samples.data());
    for (size_t b = 0; b + block <= frames; b += block) {
        double sum = 0;
        for (size_t i = b; i < b + block; ++i) {
            double v = s[i * static_cast<size_t>(w.channels)];
            sum += v * v;
        }
        out.push_back(std::sqrt(sum / static_cast<double>(block)));
    }
    return out;
}

std::vector<float> monoSamples(const Engine::WavData& w) {
    std::vector<float> out;
    if (w.bitsPerSample != 16 || w.channels < 1) return out;
    const size_t frames = w.samples.size() / 2 / static_cast<size_t>(w.channels);
    const int16_t* s = reinterpret_cast<const int16_t*>(w.samples.data());
    out.resize(frames);
    for (size_t i = 0; i < frames; ++i) out[i] = s[i * static_cast<size_t>(w.channels)];
    return out;
}

// How clearly the opening of `clip` is in `rec` near `atSeconds`: the best normalised
// correlation over start times from 0.1 s before to 0.3 s after. Music and other sounds
// do not correlate with the clip; the clip itself gives a value near 1 when alone.
double presence(const std::vector<float>& rec, const std::vector<float>& clip, int rate,
                double atSeconds) {
    const size_t len = std::min<size_t>(clip.size(), static_cast<size_t>(rate) / 10);
    if (len < 64 || rec.size() < len) return 0;
    double clipEnergy = 0;
    for (size_t k = 0; k < len; ++k) clipEnergy += static_cast<double>(clip[k]) * clip[k];
    if (clipEnergy <= 0) return 0;
    const long from = std::max(0L, static_cast<long>((atSeconds - 0.1) * rate));
    const long to =
        std::min(static_cast<long>(rec.size() - len), static_cast<long>((atSeconds + 0.3) * rate));
    double best = 0;
    for (long lag = from; lag <= to; ++lag) {
        double dot = 0, energy = 0;
        const float* r = rec.data() + lag;
        for (size_t k = 0; k < len; ++k) {
            dot += static_cast<double>(r[k]) * clip[k];
            energy += static_cast<double>(r[k]) * r[k];
        }
        if (energy > 0) best = std::max(best, dot / std::sqrt(energy * clipEnergy));
    }
    return best;
}

TEST_F(WindowGame, SoundEffectsAreHeardWhenTheTracePlaysThem) {
    const GameRun& r = run();
    ASSERT_TRUE(r.wavOk) << "no recording of the sound: " << r.wavError;
    std::vector<double> rms = blockRms(r.wav);
    ASSERT_GT(rms.size(), 100u) << "the recording is too short";
    const std::vector<float> rec = monoSamples(r.wav);
    const double length = static_cast<double>(rec.size()) / r.wav.sampleRate;
    std::map<std::string, std::vector<float>> clips;
    auto clipOf = [&](const std::string& name) -> const std::vector<float>& {
        auto it = clips.find(name);
        if (it != clips.end()) return it->second;
        Engine::WavData w;
        std::string error;
        Engine::SoundDecoder::DecodeFile(
            fs::path(CATROAD_RESOURCES) / "Sound" / "SE" / (name + ".ogg"), w, error);
        return clips[name] = monoSamples(w);
    };

    int effects = 0;
    double lastEffect = -1, firstEffect = -1;
    for (const json& t : Trace()) {
        if (t.value("ev", "") != "sound" || t.value("type", "") != "SE") continue;
        const double at = t.value("t", 0.0);
        if (firstEffect < 0) firstEffect = at;
        // In a quick series (the coin count-up ticks) only the first is checked: the
        // search window would find its neighbours too.
        const bool series = lastEffect >= 0 && at - lastEffect < 0.45;
        lastEffect = at;
        // The last second may not reach the recording before the game exits.
        if (series || t.value("volume", 0.0) < 0.5 || at < 0.5 || at > length - 1.0) continue;
        SCOPED_TRACE(t.dump());
        const std::vector<float>& clip = clipOf(t.value("name", ""));
        ASSERT_FALSE(clip.empty()) << "the clip's file cannot be read";
        ++effects;
        const double seen = presence(rec, clip, r.wav.sampleRate, at);
        EXPECT_GT(seen, 0.3) << "the effect is not in the recording where the trace plays it";
    }
    EXPECT_GE(effects, 4) << "the bot's landings play their effects";
    // And the measure tells: before any effect, while only the music plays, no effect's
    // opening is found.
    ASSERT_GT(firstEffect, 2.0);
    EXPECT_LT(presence(rec, clipOf("MyCat_mew"), r.wav.sampleRate, 1.2), 0.15);
    EXPECT_LT(presence(rec, clipOf("MyCat_phit1"), r.wav.sampleRate, 1.6), 0.15);
    // The ambient loop plays from the start: no long silent stretch after the first second.
    int silent = 0, longest = 0;
    for (size_t i = 20; i < rms.size(); ++i) {
        silent = rms[i] < 100 ? silent + 1 : 0;
        longest = std::max(longest, silent);
    }
    EXPECT_LT(longest, 20) << "a silent second in the middle of the run";
}

}  // namespace

namespace {

// Two full-screen ads in a window: the continue video watched to its end, then the coin
// video closed early. The game's sound goes on underneath exactly as without ads; only what
// is heard changes.
const char* AD_SCRIPT =
    "autoplay perfect\n"
    "wait 2.6\n"
    "autoplay miss\n"
    "wait 2.5\n"
    "autoplay off\n"
    "wait 2\n"
    "tap BtYes\n"  // the continue video, watched to its end
    "wait 8\n"
    "ads close-early\n"
    "autoplay perfect\n"
    "wait 8\n"
    "autoplay off\n"
    "wait 3\n"
    "tap BtBonusTap\n"  // the coin video, closed before its end
    "wait 5\n";
constexpr double AD_RUN_SECONDS = 34.0;

GameRun& adRun() {
    static GameRun r = launch("ads", AD_SCRIPT, {"--pref", "userAgree=1", "--ads", "watch"},
                              AD_RUN_SECONDS, false);
    return r;
}

TEST(WindowAdSound, TheGameIsSilentWhileAnAdIsUpAndHeardAgainAfterEachOutcome) {
    const GameRun& r = adRun();
    ASSERT_TRUE(r.started) << "cannot start " << CATROAD_EXE;
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_TRUE(r.wavOk) << "no recording of the sound: " << r.wavError;
    const std::vector<double> rms = blockRms(r.wav);  // 50 ms blocks
    auto loudest = [&](double from, double to) {
        double m = 0;
        for (size_t b = static_cast<size_t>(std::max(0.0, from * 20));
             b < rms.size() && static_cast<double>(b) < to * 20; ++b)
            m = std::max(m, rms[b]);
        return m;
    };
    struct Ad {
        std::string unit;
        double shown = -1, closed = -1;
        bool rewarded = false;
    };
    std::vector<Ad> ads;
    for (const json& t : r.trace) {
        if (t.value("ev", "") != "ad") continue;
        const std::string what = t.value("what", ""), unit = t.value("unit", "");
        const double at = t.value("t", 0.0);
        if (what == "RewardedVideoShown" || what == "InterstitialShown") ads.push_back({unit, at});
        if (ads.empty() || ads.back().unit != unit || ads.back().closed >= 0) continue;
        if (what == "RewardedVideoReceivedReward") ads.back().rewarded = true;
        if (what == "RewardedVideoClosed" || what == "InterstitialDismissed")
            ads.back().closed = at;
    }
    ASSERT_EQ(ads.size(), 2u) << "both videos were shown";
    EXPECT_TRUE(ads[0].rewarded) << "the first video ran to its end";
    EXPECT_FALSE(ads[1].rewarded) << "the second was closed early";
    const double length = static_cast<double>(rms.size()) / 20;
    for (const Ad& ad : ads) {
        SCOPED_TRACE(ad.unit + " shown at " + std::to_string(ad.shown));
        ASSERT_GT(ad.closed, ad.shown) << "the ad never closed";
        ASSERT_LT(ad.closed + 1.5, length) << "the recording ends too soon";
        // The music was playing before the ad ...
        EXPECT_GT(loudest(ad.shown - 1.2, ad.shown - 0.2), 300);
        // ... is silent while it covers the game ...
        EXPECT_LT(loudest(ad.shown + 0.3, ad.closed - 0.3), 30)
            << "the game's sound plays on under the ad";
        // ... and back once it has gone.
        EXPECT_GT(loudest(ad.closed + 0.4, ad.closed + 1.4), 300) << "the sound did not come back";
        // The game itself never turned its music off: the requests are the same as without ads.
        for (const json& t : r.trace) {
            const double at = t.value("t", 0.0);
            if (t.value("ev", "") == "sound" && at >= ad.shown && at <= ad.closed) {
                EXPECT_NE(t.value("name", ""), "MyCat_ambient") << t.dump();
            }
        }
    }
}

}  // namespace
