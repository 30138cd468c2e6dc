// The mini-game singleton's prize record.
#include <gtest/gtest.h>

#include "engine/testing/EngineTest.h"
#include "state/MiniGamePropInfo.h"
#include "state/MiniGameSharedService.h"

namespace {

class State_MiniGameSharedService : public engine::test::EngineTest {};

// Handing the service the record it already holds, while it holds the only reference, must not
// free it (the sanitized run catches a use after free).
TEST_F(State_MiniGameSharedService, ThePrizeRecordSurvivesBeingSetAgain) {
  MiniGameSharedService* service = MiniGameSharedService::getGameInstance();
  MiniGamePropInfo* made = MiniGamePropInfo::create();
  ASSERT_NE(made, nullptr);
  made->setBoxNum(3);
  service->setPropInfoNode(made);
  driver().step();  // the autorelease pool lets go: the service's is the only reference
  MiniGamePropInfo* prize = service->getPropInfoNode();
  ASSERT_NE(prize, nullptr);
  ASSERT_EQ(prize->getReferenceCount(), 1u);
  service->setPropInfoNode(prize);
  ASSERT_EQ(service->getPropInfoNode(), prize);
  EXPECT_EQ(prize->getReferenceCount(), 1u);
  EXPECT_EQ(prize->getBoxNum(), 3);
  service->setPropInfoNode(nullptr);
  EXPECT_EQ(service->getPropInfoNode(), nullptr);
}

}  // namespace
