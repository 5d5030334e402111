/*
 * Checks the debug options through the null implementation and through the DebugOption facade. The
 * null one gives fixed answers whatever is set, and facade objects all forward to one shared
 * instance. Which behaviour the facade must show depends on CATROAD_DEV_BUILD at compile time.
 */
#include <gtest/gtest.h>

#include "game/app/DebugMenu/DebugOption.h"
#include "game/app/DebugMenu/DebugOptionImplNull.h"

using GameScene::DebugMenu::DebugOption;
using GameScene::DebugMenu::DebugOptionImplNull;
using GameScene::DebugMenu::IDebugOptionImpl;
using GameScene::DebugMenu::LadderEvaluation;

namespace {

// Run before and after the setters, so identical answers prove that the changes were dropped.
void ExpectReleaseAnswers(const IDebugOptionImpl& o) {
    EXPECT_EQ(o.StageProgression(), 1);
    EXPECT_EQ(o.OwnedStar(), 0);
    EXPECT_EQ(o.LadderEvaluation(), LadderEvaluation::None);
}

TEST(DebugOptionNull, AnswersFixedValuesAndIgnoresChanges) {
    DebugOptionImplNull o;
    ExpectReleaseAnswers(o);
    o.SetStageProgression(40);
    o.SetOwnedStar(500);
    o.SetLadderEvaluation(LadderEvaluation::Perfect);
    ExpectReleaseAnswers(o);
}

TEST(DebugOptionFacade, ForwardsToOneInstanceForTheWholeRun) {
    // Two separate facades: a value set through a and read through b can only travel by the shared
    // instance.
    DebugOption a, b;
    EXPECT_EQ(&DebugOption::Instance(), &DebugOption::Instance());
    a.SetLadderEvaluation(LadderEvaluation::Poor);
#if defined(CATROAD_DEV_BUILD) && CATROAD_DEV_BUILD
    // Development builds keep the rating; both facades see the same one.
    EXPECT_EQ(b.LadderEvaluation(), LadderEvaluation::Poor);
    EXPECT_EQ(DebugOption::Instance().LadderEvaluation(), LadderEvaluation::Poor);
    // The instance outlives this test, so the rating is put back for whatever runs next in the
    // process.
    a.SetLadderEvaluation(LadderEvaluation::None);
#else
    // Here the Poor set through a must have had no effect.
    ExpectReleaseAnswers(b);
    EXPECT_EQ(dynamic_cast<DebugOptionImplNull*>(&DebugOption::Instance()) != nullptr, true);
#endif
}

}  // namespace
