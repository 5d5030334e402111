// The monkey soak: launches the real game headless again and again on the same data
// folders, with the bot's modes mixed with random taps on every button, random ad
// behaviour, the network going on and off, kills and damaged store files now and then,
// and checks every launch's trace, output and stored values. Bounded by a wall-clock
// budget and a count of attempts; prints what it ran and every fault it saw.
//
//   catroad_soak --catroad build/asan/catroad --budget 90 --seed 1
//   catroad_soak --catroad ... --seed 1 --session 17     (one session again, files kept)
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "ChildProcess.h"
#include "MonkeyPlan.h"
#include "TraceCheck.h"
#include "engine/prefs/AdvisoryFolderLock.h"
#include "engine/prefs/PersistentStore.h"

namespace fs = std::filesystem;
using namespace Soak;

namespace {

// What the command line can change. `plan` goes to MakeSession, but of its fields only the two run
// lengths and the hostile chance have a flag; launches per session and the kill and tamper chances
// keep the defaults of PlanSettings, and Soaker fills in the remote config path itself.
struct Options {
    std::string catroad;
    fs::path work;
    uint64_t seed = 1;
    double budget = 90;       // wall seconds
    long maxAttempts = 0;     // 0: no cap
    int jobs = 0;             // 0: a few, by the machine
    double runTimeout = 180;  // wall seconds one launch may take before it counts as a hang
    // Below 0 means a normal soak. From 0 up, only that session runs, on the calling thread, and
    // its files stay on disk whatever the result.
    long onlySession = -1;
    // Keeps the folders of sessions without a fault too; those of failed sessions stay without it.
    bool keep = false;
    PlanSettings plan;
};

const char* const USAGE =
    "usage: catroad_soak --catroad PATH [--work DIR] [--seed N] [--budget SECONDS]\n"
    "                    [--attempts N] [--jobs N] [--run-timeout SECONDS] [--session K]\n"
    "                    [--min-seconds S] [--max-seconds S] [--hostile CHANCE] [--keep]\n"
    "  --hostile: share of sessions that start from out-of-range stored values (default 0)\n";

// Reads flags as name and value pairs; `--keep` is the one flag without a value. False makes main
// print USAGE, so an unknown flag, or a last flag with its value left off, ends the program before
// anything is launched.
bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` on to the value, so the loop's own `++i` lands on the next flag. At the end of
        // the arguments it gives null and leaves `i` alone.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--keep") {
            o.keep = true;
            continue;
        }
        if (!(v = next())) return false;
        if (a == "--catroad")
            o.catroad = v;
        else if (a == "--work")
            o.work = v;
        else if (a == "--seed")
            o.seed = std::stoull(v);
        else if (a == "--budget")
            o.budget = std::stod(v);
        else if (a == "--attempts")
            o.maxAttempts = std::stol(v);
        else if (a == "--jobs")
            o.jobs = std::stoi(v);
        else if (a == "--run-timeout")
            o.runTimeout = std::stod(v);
        else if (a == "--session")
            o.onlySession = std::stol(v);
        else if (a == "--min-seconds")
            o.plan.minSeconds = std::stod(v);
        else if (a == "--max-seconds")
            o.plan.maxSeconds = std::stod(v);
        else if (a == "--hostile")
            o.plan.hostileChance = std::stod(v);
        else
            return false;
    }
    // The range is checked after all flags are in, against the defaults where a flag was left out:
    // `--min-seconds 100` alone is refused, because the maximum is still 90.
    return !o.catroad.empty() && o.plan.minSeconds > 0 && o.plan.maxSeconds >= o.plan.minSeconds;
}

// A file that cannot be opened reads as empty text, which callers use as "nothing there". Opening
// a FIFO blocks until a writer comes, which is why folderBytes looks at the kind of each entry
// before calling this.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// The stream is a temporary, closed at the end of the statement, so the bytes are handed over
// before the child that reads the file is started.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Records of type "event" in a JSON Lines file; `torn` counts lines that do not parse.
int eventRecords(const fs::path& file, int& torn) {
    torn = 0;
    std::error_code ec;
    // A planted link or FIFO is not the record; reading a FIFO would wait for ever.
    if (fs::symlink_status(file, ec).type() != fs::file_type::regular) return 0;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    int n = 0;
    torn = 0;
    while (std::getline(in, line)) {
        // The `false` turns exceptions off: a bad line comes back as a discarded value and is
        // counted, and reading goes on with the next line. A blank line does not parse either, so
        // it counts as torn.
        const nlohmann::json r = nlohmann::json::parse(line, nullptr, false);
        if (r.is_discarded() || !r.is_object())
            ++torn;
        else if (r.value("type", "") == "event")
            ++n;
    }
    return n;
}

// Sanitizer reports, and anything else a headless run should never print.
std::vector<std::string> stderrProblems(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    bool sanitizer = false;
    while (std::getline(in, line)) {
        // Error lines are left out here because launch lists the errors it expects in
        // `allowedErrors` for CheckTrace; reporting them here would fail launches whose store or
        // record file was damaged on purpose.
        if (line.empty() || line.rfind("[error] ", 0) == 0) continue;  // judged in the trace
        // The address and leak sanitizers name themselves in their reports, while the undefined
        // behaviour sanitizer writes "runtime error:" after the source position, so both texts are
        // looked for.
        if (line.find("Sanitizer") != std::string::npos ||
            line.find("runtime error:") != std::string::npos)
            sanitizer = true;
        // Keeps the first 40 lines, so a flood of output adds at most 41 entries with the heading.
        // The loop still reads to the end: a sanitizer line further down must still choose the
        // heading.
        if (out.size() < 40) out.push_back(line);
    }
    if (!out.empty())
        out.insert(out.begin(), sanitizer ? "sanitizer report:" : "unexpected output:");
    return out;
}

// Sums over all sessions, written by several workers and therefore only touched under `mu` while
// they run. `attempts` is more than a statistic: outOfBudget compares it with the cap. `failures`
// decides the exit code.
struct Totals {
    long sessions = 0, launches = 0, restarts = 0, kills = 0, tampered = 0;
    long held = 0, planted = 0;  // launches met by a held folder, by a planted record file
    long attempts = 0, clears = 0, falls = 0, landings = 0, ads = 0, purchases = 0;
    double simulated = 0;
    std::map<std::string, int> tapsOk;
    std::map<std::string, double> longest;
    std::vector<std::string> failures;
};

// Runs sessions on a few worker threads. Each session has its own folder and its own list of
// failures and stays on one worker, so its launches follow one another on the same data while
// other sessions run beside it. What the workers share is the totals, the random generator and the
// session counter; the first two need `mu`.
class Soaker {
  public:
    explicit Soaker(const Options& o) : opt(o) {}

    int Run() {
        fs::create_directories(opt.work);
        const fs::path remote = opt.work / "eager-ads.json";
        // Interstitials at every chance from the first stage on, so the ad flow is in play.
        writeFile(remote, R"({"ad_border_no_interstitial_ads": 0, "ad_border_stage_clear": 1, )"
                          R"("ad_border_continue": 1})");
        // Settled before the first worker starts and not changed afterwards. The config file is
        // written first too, since launches of any session may be given its path.
        settings = opt.plan;
        settings.remoteConfigPath = remote.string();

        start = std::chrono::steady_clock::now();
        if (opt.onlySession >= 0) {
            session(opt.onlySession);
        } else {
            // hardware_concurrency may answer 0 when it does not know; the clamp turns that into
            // one worker. 6 threads give 3 workers, and 16 give 4, not 8. A count given with
            // `--jobs` is taken as it is, beyond 4 too.
            int jobs =
                opt.jobs > 0
                    ? opt.jobs
                    : std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 4);
            std::vector<std::thread> workers;
            for (int j = 0; j < jobs; ++j)
                workers.emplace_back([this] {
                    for (;;) {
                        // Asked before a number is taken, so a worker that stops leaves no session
                        // begun. A launch already running is not cut short: the soak can pass its
                        // budget by as long as the last launches take.
                        if (outOfBudget()) return;
                        // The atomic increment hands each worker a different number, so no two of
                        // them share a plan or a folder.
                        session(nextSession++);
                    }
                });
            for (std::thread& w : workers) w.join();
        }
        const double wall = elapsed();
        summary(wall);
        // Only a full soak without a fault removes the work folder, and it removes all of it, also
        // when it was named with `--work`. The error code keeps a failed removal from throwing and
        // hiding the result.
        if (t.failures.empty() && !opt.keep && opt.onlySession < 0) {
            std::error_code ec;
            fs::remove_all(opt.work, ec);
        }
        return t.failures.empty() ? 0 : 1;
    }

  private:
    double elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Takes `mu` because `t.attempts` grows in other workers. The mutex is not recursive, so this
    // must not be called with it held.
    bool outOfBudget() {
        std::lock_guard<std::mutex> lock(mu);
        return elapsed() >= opt.budget || (opt.maxAttempts > 0 && t.attempts >= opt.maxAttempts);
    }

    void session(long k) {
        SessionPlan plan;
        {
            // Engine::Random is one process-wide generator: draw each plan alone.
            std::lock_guard<std::mutex> lock(mu);
            // The generator's seed mixes both numbers: seed 1, session 17 gives 1000003 + 17 =
            // 1000020. Two neighbouring soak seeds share no plan until a session number reaches
            // 1000003. With the same plan settings, the same pair draws the same session again.
            plan = MakeSession(opt.seed * 1000003ULL + static_cast<uint64_t>(k), settings);
            ++t.sessions;
        }
        const fs::path dir = opt.work / fmt::format("session-{}", k);
        const fs::path data = dir / "data";
        std::error_code ec;
        // Clears what an earlier soak left under the same work folder. `stored` starts out empty,
        // so the data folder has to as well, or the first launch would be judged against values it
        // did not expect.
        fs::remove_all(dir, ec);
        fs::create_directories(data);

        std::vector<std::string> failures;
        StoreValues stored;         // what prefs.txt holds between launches
        bool damaged = false;       // prefs.txt is known damaged and not yet set aside
        bool killedBefore = false;  // a kill may have torn the services' last record
        for (size_t i = 0; i < plan.runs.size(); ++i) {
            // The first launch of a session that has begun always runs; later ones depend on the
            // budget, with `--session` too. Ending here is no failure, the session is just
            // shorter.
            if (i > 0 && outOfBudget()) break;
            const size_t before = failures.size();
            launch(i, plan.runs[i], dir, data, stored, damaged, killedBefore, failures);
            if (failures.size() > before) break;  // later launches would only repeat it
        }
        std::lock_guard<std::mutex> lock(mu);
        if (!failures.empty()) {
            // The heading and its lines go in under one lock, so reports of sessions that fail at
            // the same time do not mix.
            t.failures.push_back(
                fmt::format("session {} (rerun: catroad_soak --catroad {} --seed {} --session {}; "
                            "files in {}):",
                            k, opt.catroad, opt.seed, k, dir.string()));
            for (const std::string& f : failures) t.failures.push_back("  " + f);
        } else if (!opt.keep && opt.onlySession < 0) {
            fs::remove_all(dir, ec);
        }
    }

    // Launch counts these before and after the child runs. A higher count is its proof that the
    // damaged store was moved away; the number itself means nothing, as earlier launches may have
    // left some.
    static int asideFiles(const fs::path& data) {
        int n = 0;
        for (const auto& e : fs::directory_iterator(data))
            if (e.path().filename().string().find(Engine::PersistentStore::ASIDE_SUFFIX) !=
                std::string::npos)
                ++n;
        return n;
    }

    // Every file of the data folder with its bytes (a FIFO or link by its kind only).
    static std::map<std::string, std::string> folderBytes(const fs::path& data) {
        std::map<std::string, std::string> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(data, ec)) {
            const auto type = e.symlink_status(ec).type();
            files[e.path().filename().string()] =
                type == fs::file_type::regular ? readFile(e.path()) : "<not a file>";
        }
        return files;
    }

    // A launch while another copy holds the folder: one line, exit 3, nothing changed.
    template <typename Fail>
    void heldLaunch(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& data,
                    size_t i, Fail& fail) {
        Engine::AdvisoryFolderLock other;
        std::string why;
        if (other.Acquire(data, why) != Engine::DataFolderLock::Answer::Acquired) {
            fail("the soak cannot hold the data folder: " + why);
            return;
        }
        // Taken with the lock already held, so a file that taking it may create is not blamed on
        // the child.
        const auto before = folderBytes(data);
        const fs::path err = dir / fmt::format("launch-{}.err", i);
        const ChildResult r =
            RunChild(argv, dir / fmt::format("launch-{}.out", i), err, opt.runTimeout, 0);
        other.Release();
        const std::string said = readFile(err);
        // A child ended by a signal has exit code -1, so the second test catches crashes as well;
        // the signal is printed to tell them apart.
        if (r.timedOut)
            fail("hang: a second copy on a held folder did not end");
        else if (r.exitCode != 3)
            fail(fmt::format("a second copy on a held folder exited with {} (signal {})",
                             r.exitCode, r.signal));
        if (said.find("already running") == std::string::npos &&
            said.find("すでに") == std::string::npos)
            fail("a second copy on a held folder did not say so: " + said);
        // Counts line ends, so a message without a final newline fails here too.
        if (std::count(said.begin(), said.end(), '\n') != 1)
            fail("a second copy on a held folder said more than one line: " + said);
        if (folderBytes(data) != before) fail("a second copy on a held folder changed it");
        std::lock_guard<std::mutex> lock(mu);
        ++t.launches;
        ++t.restarts;
        ++t.held;
    }

    // Prepares the data folder, starts the game on it and compares what is left with the trace.
    // The order matters: damage and plants come first, then the counts to compare with, then the
    // child. `stored`, `damaged` and `killedBefore` carry over to the session's next launch; they
    // belong to one worker and need no lock.
    void launch(size_t i, const RunPlan& run, const fs::path& dir, const fs::path& data,
                StoreValues& stored, bool& damaged, bool& killedBefore,
                std::vector<std::string>& failures) {
        const std::string tag = fmt::format("launch {}", i);
        auto fail = [&](const std::string& what) { failures.push_back(tag + ": " + what); };
        const fs::path prefsFile = data / std::string(Engine::PersistentStore::FILE_NAME);

        RunExpect expect;
        if (run.tamper == StoreTamper::Fifo) {
            std::error_code ec;
            // mkfifo fails when the name is taken, so the real file has to go first.
            fs::remove(prefsFile, ec);
            ::mkfifo(prefsFile.c_str(), 0600);
            damaged = true;
        } else if (run.tamper != StoreTamper::None) {
            std::string text = readFile(prefsFile);
            // A planned bad checksum needs a file to spoil. If an earlier launch left none, or an
            // empty one, junk is written instead, and the launch still meets a damaged store.
            if (run.tamper == StoreTamper::Garbage || text.empty()) {
                text =
                    "\x7f"
                    "ELF junk \xff\xfe not a store\n";
            } else {
                // Flip one digit of the first value: the checksum no longer matches.
                const size_t at = text.find_first_of("0123456789", text.find('\n'));
                // One digit becomes another, '3' to '4' and '9' to '0', so the length and layout
                // stay as they were and only the checksum can give the change away.
                if (at != std::string::npos) text[at] = text[at] == '9' ? '0' : text[at] + 1;
            }
            writeFile(prefsFile, text);
            damaged = true;
        }
        // A record file replaced by a link out of the folder or a FIFO.
        const fs::path outside = dir / "outside.jsonl";
        // With nothing planted this is false and `plantedFile` names attribution.jsonl, a real
        // record. Whatever uses either of them has to ask `run.plant` first.
        const bool analyticsPlanted =
            run.plant == RecordPlant::AnalyticsLink || run.plant == RecordPlant::AnalyticsFifo;
        const fs::path plantedFile =
            data / (analyticsPlanted ? "analytics.jsonl" : "attribution.jsonl");
        // The two links test different things. One leads to a file with known text, which a write
        // through the link would change; the other leads nowhere, and opening it for writing would
        // create the file.
        const bool outsideExists = run.plant == RecordPlant::AnalyticsLink;
        if (run.plant != RecordPlant::None) {
            std::error_code ec;
            fs::remove(plantedFile, ec);
            // Left from an earlier launch, this file would turn the link that should lead nowhere
            // into one to an existing file.
            fs::remove(outside, ec);
            if (outsideExists) writeFile(outside, "theirs\n");
            if (run.plant == RecordPlant::AnalyticsLink ||
                run.plant == RecordPlant::AttributionLink)
                fs::create_symlink(outside, plantedFile, ec);
            else
                ::mkfifo(plantedFile.c_str(), 0600);
            expect.allowedErrors.push_back(analyticsPlanted ? "Analytics: cannot write"
                                                            : "Attribution: cannot write");
        }
        const int asideBefore = asideFiles(data);
        int torn = 0;
        // Counted after the plant is in place. A planted name is no regular file and counts 0, and
        // the old records under that name are already gone, so they are not subtracted later.
        const int analyticsBefore = eventRecords(data / "analytics.jsonl", torn);
        const int attributionBefore = eventRecords(data / "attribution.jsonl", torn);
        // Also true when an earlier launch damaged the store and was killed, or turned away from a
        // held folder, before the file was set aside. The error is then allowed in this launch,
        // though it did no damage itself.
        if (damaged) {
            expect.allowedErrors.push_back("Persistent store: ");
            stored.clear();  // set aside: the defaults apply
        }

        const fs::path script = dir / fmt::format("launch-{}.script", i);
        const fs::path trace = dir / fmt::format("launch-{}.trace", i);
        writeFile(script, run.script);
        std::vector<std::string> argv = {opt.catroad,   "--headless",
                                         "--data-dir",  data.string(),
                                         "--seed",      std::to_string(run.seed),
                                         "--seconds",   fmt::format("{}", run.seconds),
                                         "--trace",     trace.string(),
                                         "--script",    script.string(),
                                         "--log-level", "info"};
        argv.insert(argv.end(), run.options.begin(), run.options.end());
        for (const auto& [key, value] : run.prefs) {
            argv.push_back("--pref");
            argv.push_back(fmt::format("{}={}", key, value));
        }
        {
            // Written before the start, so it is there for a launch that hangs or is refused as
            // well. The arguments are joined by spaces without quotes; a path with a space in it
            // needs them when the line is pasted into a shell.
            std::string cmd;
            for (const std::string& a : argv) cmd += a + " ";
            writeFile(dir / fmt::format("launch-{}.cmd", i), cmd + "\n");
        }

        if (run.folderHeld) {
            heldLaunch(argv, dir, data, i, fail);
            return;
        }
        const ChildResult r =
            RunChild(argv, dir / fmt::format("launch-{}.out", i),
                     dir / fmt::format("launch-{}.err", i), opt.runTimeout, run.killAfterWall);
        if (!r.started) {
            fail("cannot start " + opt.catroad);
            return;
        }
        // A launch stopped at the time limit still counts as complete: it should have ended by
        // itself, so the stricter checks below apply to it as well.
        const bool complete = !r.killedOnPurpose;
        if (r.timedOut)
            fail(fmt::format("hang: still running after {:.0f} s of wall time", opt.runTimeout));
        else if (complete && r.exitCode != 0)
            fail(fmt::format("exit code {} signal {}", r.exitCode, r.signal));
        for (const std::string& line :
             stderrProblems(readFile(dir / fmt::format("launch-{}.err", i))))
            fail(line);

        std::string traceError;
        std::vector<nlohmann::json> events;
        // A launch killed at once may not have opened its trace yet.
        if (complete || fs::exists(trace))
            events = ReadTrace(trace.string(), !complete, traceError);
        if (!traceError.empty()) fail(traceError);
        // A killed launch is judged up to its last event. If 60 s were planned and the last event
        // has t = 12.5, the end is 12.5, and that is also what the simulated total grows by.
        expect.endTime =
            complete ? run.seconds : (events.empty() ? 0 : events.back().value("t", 0.0));
        expect.complete = complete;
        expect.hostileStore = run.hostileStore;
        expect.storeBefore = stored;
        TraceReport rep = CheckTrace(events, expect);
        for (const std::string& f : rep.failures) fail(f);

        // The store's file: whole after any launch, and after a launch that ended by itself
        // exactly what the launch saved.
        // The services' records: every event the launch sent is in its file, whole.
        if (complete) {
            int tornA = 0, tornB = 0;
            // The files span the whole session, so only the growth belongs to this launch: 120
            // events before and 150 after make 30, which must equal the number the trace says were
            // sent.
            const int analytics = eventRecords(data / "analytics.jsonl", tornA) - analyticsBefore;
            const int attribution =
                eventRecords(data / "attribution.jsonl", tornB) - attributionBefore;
            // Torn lines are counted over the whole file, not just this launch's part. One kill
            // could therefore show up in each later launch, which is why `killedBefore` is never
            // reset within a session.
            if (!killedBefore && tornA + tornB > 0)
                fail(fmt::format("{} torn lines in the analytics and attribution records",
                                 tornA + tornB));
            // The planted record keeps nothing: the game plays on without it.
            const bool analyticsKept = run.plant == RecordPlant::None || !analyticsPlanted;
            const bool attributionKept = run.plant == RecordPlant::None || analyticsPlanted;
            if (analyticsKept && analytics != rep.analyticsEvents)
                fail(fmt::format("{} analytics events sent, {} recorded", rep.analyticsEvents,
                                 analytics));
            if (attributionKept && attribution != rep.attributionEvents)
                fail(fmt::format("{} attribution events sent, {} recorded", rep.attributionEvents,
                                 attribution));
        }
        if (run.plant != RecordPlant::None) {
            std::error_code ec;
            if (outsideExists && readFile(outside) != "theirs\n")
                fail("a record was written through a link to a file outside the data folder");
            if (!outsideExists && fs::exists(outside))
                fail("a record file was made outside the data folder");
            fs::remove(plantedFile, ec);  // the next launch records again
        }
        if (r.killedOnPurpose) killedBefore = true;
        // Three outcomes: the file was set aside and the store is whole again; the launch ended by
        // itself without doing so, which is a fault; or it was killed too early, and `damaged`
        // stays set for the next launch to deal with.
        if (damaged) {
            // Killed before the store was opened, the damaged file may still wait there.
            if (asideFiles(data) > asideBefore)
                damaged = false;
            else if (complete)
                fail("the damaged store file was not set aside");
        }
        StoreValues file;
        if (fs::exists(prefsFile) && !damaged) {
            Engine::PersistentStore::Values values;
            std::string why;
            // Done after a killed launch too: a kill may cost the latest values, but it must not
            // leave a file that cannot be parsed.
            if (!Engine::PersistentStore::Parse(readFile(prefsFile), values, why))
                fail("the store's file is unreadable after the launch: " + why);
            for (const auto& [key, value] : values) file[key] = value;
        }
        // Skipped after a kill, when the trace and the file may have stopped at different points.
        // The first loop finds values that are missing or differ, the second finds keys the trace
        // knows nothing of. If 300 was saved and the file holds 250, the first loop reports it.
        if (complete && file != rep.storeAfter) {
            for (const auto& [key, value] : rep.storeAfter)
                if (!file.count(key) || file.at(key) != value)
                    fail(fmt::format("the game saved {} = {} but the file holds {}", key, value,
                                     file.count(key) ? std::to_string(file.at(key)) : "nothing"));
            for (const auto& [key, value] : file)
                if (!rep.storeAfter.count(key))
                    fail(fmt::format("the file holds {} = {} that nothing saved", key, value));
        }
        // Taken from the file, not from the trace, so the next launch is also judged by what is
        // really there after a kill. While the store is still damaged this is empty, which stands
        // for the defaults.
        stored = file;

        // Locked only now, when the child has ended and its files are read; held any earlier, it
        // would make the workers wait for each other's launches. The attempts added here are what
        // outOfBudget sees before the next launch.
        std::lock_guard<std::mutex> lock(mu);
        ++t.launches;
        if (i > 0) ++t.restarts;
        if (r.killedOnPurpose) ++t.kills;
        if (run.tamper != StoreTamper::None) ++t.tampered;
        if (run.plant != RecordPlant::None) ++t.planted;
        t.attempts += rep.attempts;
        t.clears += rep.clears;
        t.falls += rep.falls;
        t.landings += rep.landings;
        t.ads += rep.adsShown;
        t.purchases += rep.purchases;
        t.simulated += expect.endTime;
        for (const auto& [name, n] : rep.tapsOk) t.tapsOk[name] += n;
        for (const auto& [state, s] : rep.longestBounded)
            t.longest[state] = std::max(t.longest[state], s);
    }

    // Reads the totals without the lock, which is fine only because Run has joined the workers by
    // then. A button that was never tapped is printed but is no failure: the exit code depends on
    // `t.failures` alone.
    void summary(double wall) {
        std::printf(
            "soak: seed %llu: %ld sessions, %ld launches (%ld restarts, %ld killed, %ld with a "
            "damaged store), %ld attempts (%ld clears, %ld falls), %ld landings, %ld ads shown, "
            "%ld cats bought, %.0f simulated s in %.1f wall s\n",
            static_cast<unsigned long long>(opt.seed), t.sessions, t.launches, t.restarts, t.kills,
            t.tampered, t.attempts, t.clears, t.falls, t.landings, t.ads, t.purchases, t.simulated,
            wall);
        std::printf(
            "hostile folders: %ld launches on a folder another copy held, %ld with a "
            "record file replaced by a link or a FIFO\n",
            t.held, t.planted);
        std::string longest;
        for (const auto& [state, s] : t.longest) longest += fmt::format(" {} {:.2f}", state, s);
        std::printf("longest stretch outside a resting state (s):%s\n", longest.c_str());
        std::vector<std::string> never;
        size_t tappable = 0;
        for (const std::string& name : ButtonNames()) {
            // Hidden buttons are left out of both numbers. Of the 33 names one is never shown, so
            // with two others missed the line says 30 of 32.
            if (NeverShown(name)) continue;
            ++tappable;
            if (!t.tapsOk.count(name)) never.push_back(name);
        }
        std::string neverText;
        for (const std::string& name : never) neverText += " " + name;
        std::printf("buttons tapped: %zu of %zu that can be shown%s%s\n", tappable - never.size(),
                    tappable, never.empty() ? "" : "; never:", neverText.c_str());
        for (const std::string& f : t.failures) std::printf("FAIL %s\n", f.c_str());
        std::printf("soak: %s\n", t.failures.empty() ? "ok" : "FAILED");
    }

    // A reference, so the Options must outlive the Soaker; main keeps them in a local variable.
    const Options& opt;
    PlanSettings settings;
    std::chrono::steady_clock::time_point start;
    // Guards `t` and, in session, the drawing of a plan from the shared generator. Not held while
    // a child runs.
    std::mutex mu;
    std::atomic<long> nextSession{0};
    Totals t;
};

}  // namespace

// Exit codes: 0 when no fault was seen, 1 when there was one, 2 when the arguments were refused.
int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    // The process id keeps two soaks started at the same time out of each other's folders.
    if (o.work.empty())
        o.work = fs::temp_directory_path() / fmt::format("catroad-soak-{}", ::getpid());
    return Soaker(o).Run();
}
