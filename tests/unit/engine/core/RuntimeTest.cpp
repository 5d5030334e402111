/*
 * Checks how a runtime owns the objects made through it: when they are created, in which order
 * they die, and which runtime is current meanwhile. Small types append a line to a shared log from
 * their destructors, and the fixture points that log at its own vector. Most tests open a
 * ScopedRuntime in an inner block, let it close, and only then compare the log, because the deaths
 * happen at the closing brace. The last test uses a worker thread and two nested runtimes instead.
 */
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/host/Host.h"

namespace {

// Null outside the fixture's tests, in which case the destructors below record nothing.
std::vector<std::string>* deaths = nullptr;

// Logs its death; each id is its own type, so the registry holds one of each.
template <int Id>
struct Witness {
    // Defaults to the id, so an object made by Get logs "1:1" while one made by Emplace with 10
    // logs "1:10"; that tells a replacement from the original.
    int value = Id;
    Witness() = default;
    explicit Witness(int v) : value(v) {}
    ~Witness() {
        if (deaths) deaths->push_back(std::to_string(Id) + ":" + std::to_string(value));
    }
};

// Makes its dependency while it is being built, as a service that asks for another would.
struct NeedsWitness1 {
    // This initializer runs inside the Get that is building the object, so Get is entered a second
    // time, for another type, before the first call has finished.
    Witness<1>& dependency = Engine::Runtime::Current().Get<Witness<1>>();
    ~NeedsWitness1() {
        // The dependency outlives it: it was made first.
        if (deaths) deaths->push_back("needs:" + std::to_string(dependency.value));
    }
};

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override { deaths = &log; }
    // Cleared before the fixture and its log are destroyed, so a later death cannot write through
    // a dangling pointer.
    void TearDown() override { deaths = nullptr; }
    std::vector<std::string> log;
};

TEST_F(RuntimeTest, OwnedObjectsDieInReverseOrderOfCreation) {
    struct Case {
        const char* name;
        void (*fill)(Engine::Runtime&);
        std::vector<std::string> expected;
    };
    // Traced for the replacement: Emplace kills the old object at once ("1:1"), the new one then
    // ranks after Witness 2, so closing the scope gives "1:10" and then "2:2".
    const Case cases[] = {
        {"in order of asking",
         [](Engine::Runtime& r) {
             r.Get<Witness<1>>();
             r.Get<Witness<2>>();
             r.Get<Witness<3>>();
         },
         {"3:3", "2:2", "1:1"}},
        {"a replaced object counts as the newest",
         [](Engine::Runtime& r) {
             r.Get<Witness<1>>();
             r.Get<Witness<2>>();
             r.Emplace<Witness<1>>(10);
         },
         {"1:1", "1:10", "2:2"}},
        {"a dropped object dies at once and only once",
         [](Engine::Runtime& r) {
             r.Get<Witness<1>>();
             r.Get<Witness<2>>();
             r.Drop<Witness<1>>();
             // Dropping a type that is no longer held does nothing; a second death would add
             // another "1:1".
             r.Drop<Witness<1>>();
         },
         {"1:1", "2:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's log, so the lines of the previous one must go first.
        log.clear();
        {
            Engine::ScopedRuntime runtime;
            c.fill(*runtime);
        }
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(RuntimeTest, DependencyMadeDuringConstructionOutlivesItsUser) {
    {
        Engine::ScopedRuntime runtime;
        runtime->Get<NeedsWitness1>();
        EXPECT_NE(runtime->Find<Witness<1>>(), nullptr);
    }
    // The user dies first although it was asked for first: order follows when construction
    // finished, not when Get was called.
    EXPECT_EQ(log, (std::vector<std::string>{"needs:1", "1:1"}));
}

TEST_F(RuntimeTest, GetMakesOnceFindNeverMakes) {
    Engine::ScopedRuntime runtime;
    EXPECT_EQ(runtime->Find<Witness<1>>(), nullptr);
    Witness<1>& first = runtime->Get<Witness<1>>();
    // Marks the object, though the checks below compare addresses, which a second instance could
    // not share.
    first.value = 7;
    EXPECT_EQ(&runtime->Get<Witness<1>>(), &first);
    EXPECT_EQ(runtime->Find<Witness<1>>(), &first);
    EXPECT_EQ(runtime->Find<Witness<2>>(), nullptr);
    // Still one: neither the repeated Get nor the failed Find of Witness 2 added an entry.
    EXPECT_EQ(runtime->OwnedCount(), 1u);
}

TEST_F(RuntimeTest, EachScopeStartsFreshAndNestingRestoresTheOuter) {
    Engine::Runtime& before = Engine::Runtime::Current();
    {
        Engine::ScopedRuntime outer;
        EXPECT_EQ(&Engine::Runtime::Current(), &*outer);
        EXPECT_NE(&*outer, &before);
        Engine::Runtime::Current().Get<Witness<1>>().value = 5;
        {
            Engine::ScopedRuntime inner;
            EXPECT_EQ(&Engine::Runtime::Current(), &*inner);
            EXPECT_EQ(inner->Find<Witness<1>>(), nullptr)
                << "a new scope must not see the outer's state";
            inner->Get<Witness<1>>().value = 6;
        }
        EXPECT_EQ(&Engine::Runtime::Current(), &*outer);
        ASSERT_NE(outer->Find<Witness<1>>(), nullptr);
        EXPECT_EQ(outer->Find<Witness<1>>()->value, 5);
    }
    EXPECT_EQ(&Engine::Runtime::Current(), &before);
    // The values show which scope each object came from: the inner one's 6 dies first, the outer's
    // 5 after it.
    EXPECT_EQ(log, (std::vector<std::string>{"1:6", "1:5"}));
}

// Owned objects tear down while their runtime is still the current one, so what their
// destructors reach through static calls is their own runtime's state.
struct ReachesCurrentOnDeath {
    // Remembers the runtime that was current at construction, to compare with the one current at
    // death.
    Engine::Runtime* owner = &Engine::Runtime::Current();
    ~ReachesCurrentOnDeath() {
        if (deaths)
            deaths->push_back(&Engine::Runtime::Current() == owner ? "own runtime"
                                                                   : "another runtime");
    }
};

TEST_F(RuntimeTest, ObjectsDieWhileTheirRuntimeIsInstalled) {
    {
        Engine::ScopedRuntime runtime;
        runtime->Get<ReachesCurrentOnDeath>();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"own runtime"}));
}

// A worker holds the runtime it belongs to: what it posts and asks reaches that one, even
// while the main thread has installed another.
TEST(ThreadedRuntime, AWorkerReachesTheRuntimeItWasHandedNotTheInstalledOne) {
    Engine::ScopedRuntime owner;
    // The two runtimes get opposite answers, so a worker that read the installed one would be
    // noticed.
    Engine::Host::ForceOnline(false);
    Engine::Runtime& handed = *owner;
    int ran = 0;
    {
        Engine::ScopedRuntime other;
        Engine::Host::ForceOnline(true);
        // Starts at a value neither runtime should give, so a worker that never wrote it fails the
        // check too.
        Engine::NetworkReachability seen = Engine::NetworkReachability::ReachableViaCarrier;
        std::thread worker([&handed, &ran, &seen] {
            seen = Engine::Host::InternetReachabilityOf(handed);
            Engine::MainThread::PostTo(handed, [&ran] { ++ran; });
        });
        // Joining first makes the worker's write to `seen` and its post visible here without a
        // lock.
        worker.join();
        EXPECT_EQ(seen, Engine::NetworkReachability::NotReachable);
        EXPECT_EQ(Engine::MainThread::PendingCount(), 0u);
        // Runs the queue of `other`, which is empty; the task waits in the owner's queue until
        // that runtime is current again.
        Engine::MainThread::RunPending();
        EXPECT_EQ(ran, 0);
    }
    EXPECT_EQ(Engine::MainThread::PendingCount(), 1u);
    Engine::MainThread::RunPending();
    EXPECT_EQ(ran, 1);
}

}  // namespace
