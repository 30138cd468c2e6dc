/*
 * Runs a timed search for the one odd picture in a grid that grows with the number of finds. The
 * constructor reads the cell size, which init needs to lay out the first grid. A tap is judged in
 * onTouchBegan, which scores it and starts the fades but leaves the cells in place; update counts
 * the frames of the change and then has ChangMatrixStyle rebuild the grid. changing_ links the two
 * and blocks further taps meanwhile. finds_ sets the grid's size, the choice of common picture and
 * the range in which the odd cell is drawn.
 */
#include "minigames/finddiff/MiniGameFindDiffScene.h"

#include <cmath>
#include <string>

#include "app/GameSizes.h"
#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/services/AudioEngine.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameCountDownLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/MiniGameSharedService.h"

namespace {

constexpr int kCellZ = 2;
constexpr int kOverlayZ = 10;
constexpr float kFade = 0.5f;
constexpr int kRightPoints = 2;

std::string findDiffPicture(int number) {
  const std::string file = "a" + std::to_string(number) + ".png";
  return MiniGameUtil::getFindDiffPath(file.c_str());
}

}  // namespace

engine::Scene* MiniGameFindDiffScene::scene() {
  MiniGameCommomBgLayer* bar = MiniGameCommomBgLayer::creatUILayer(true, 45);
  MiniGameFindDiffScene* game = create();
  engine::Scene* scene =
      gameScene("MiniGameFindDiffScene", game, 0, bar, MiniGameUtil::getUICommonPath("gamebg.png"), -2);
  if (scene == nullptr) return nullptr;
  game->topBar_ = bar;
  game->initCountDownLayer();
  return scene;
}

MiniGameFindDiffScene* MiniGameFindDiffScene::create() {
  return engine::createAutoreleased<MiniGameFindDiffScene>();
}

MiniGameFindDiffScene::MiniGameFindDiffScene() {
  // This one size serves for both the layout and the hit test of every cell.
  engine::TextureCache::getInstance()->getImageSize(findDiffPicture(1), cellSize_);
  bestScore_ = MiniGameSharedService::getGameInstance()->getBestScore(kGameId);
}

bool MiniGameFindDiffScene::init() {
  if (!MiniGameBaseLayer::init()) return false;
  gameSize_ = kMiniGameSizeDevice;
  marker_ = engine::Sprite::create(MiniGameUtil::getFindDiffPath("select1.png"));
  if (marker_ == nullptr) return false;
  addChild(marker_, kCellZ);
  marker_->setVisible(false);
  // Must agree with the starting rows_ and columns_, and with the range confirmRuleDifId uses for
  // no finds.
  InitPicMatrix(2, 2);
  scheduleUpdate();
  addTouchHandlerListener(false);
  return true;
}

void MiniGameFindDiffScene::initCountDownLayer() {
  getParent()->addChild(MiniGameCountDownLayer::scene(this), kOverlayZ);
  playState_ = -1;
}

void MiniGameFindDiffScene::goStart() { playState_ = 0; }

// Never returns the same number twice running, so a new grid differs from the last; lastPair_
// starts at -1, which lets the first draw through.
int MiniGameFindDiffScene::getPairId() {
  int pair = createRandomInt(0, 7);
  while (pair == lastPair_) pair = createRandomInt(0, 7);
  lastPair_ = pair;
  return pair;
}

int MiniGameFindDiffScene::drawHalf() const { return createRandomInt(1, 10) <= 5 ? 1 : 0; }

// Draws of 1 to 30 give 2, 31 to 60 give 1, and higher ones give 0.
int MiniGameFindDiffScene::drawThird() const {
  const int r = createRandomInt(1, 90);
  if (r > 60) return 0;
  return r <= 30 ? 2 : 1;
}

// Draws of 1 to 25 give 3, 26 to 50 give 2, 51 to 75 give 1, and higher ones give 0.
int MiniGameFindDiffScene::drawQuarter() const {
  const int r = createRandomInt(1, 100);
  if (r > 75) return 0;
  if (r > 50) return 1;
  return r <= 25 ? 3 : 2;
}

// The steps follow the sizes set in onTouchBegan: 2 x 2, then 2 rows by 3 columns from 3 finds, 3
// x 3 from 6, 3 by 4 from 9 and 4 x 4 from 12. Change both together, or the odd cell may be drawn
// outside the grid and no tap could match it.
void MiniGameFindDiffScene::confirmRuleDifId() {
  if (finds_ <= 2) {
    oddRow_ = drawHalf();
    oddColumn_ = drawHalf();
  } else if (finds_ <= 5) {
    oddRow_ = drawHalf();
    oddColumn_ = drawThird();
  } else if (finds_ <= 8) {
    oddRow_ = drawThird();
    oddColumn_ = drawThird();
  } else if (finds_ <= 11) {
    oddRow_ = drawThird();
    oddColumn_ = drawQuarter();
  } else {
    oddRow_ = drawQuarter();
    oddColumn_ = drawQuarter();
  }
}

void MiniGameFindDiffScene::InitPicMatrix(int rows, int columns) {
  const int pair = getPairId();
  // Each pair number owns three pictures in a row, the third being the odd one: pair 4 has a13,
  // a14 and a15, with a15 odd.
  const std::string odd = findDiffPicture(3 * pair + 3);
  // The second picture is the common one for the first six grids, the first picture from 6 finds,
  // and either of them by chance from 12.
  int common = 3 * pair + 2;
  if (finds_ >= 12) {
    common = createRandomInt(1, 100) < 51 ? 3 * pair + 1 : 3 * pair + 2;
  } else if (finds_ >= 6) {
    common = 3 * pair + 1;
  }
  const std::string commonFile = findDiffPicture(common);
  confirmRuleDifId();

  const float gap = dynamicValue(10);
  const float w = cellSize_.width;
  const float h = cellSize_.height;
  // Left edge of a centred grid: three columns take three widths and two gaps. The height is
  // centred in the lower nine tenths of the screen.
  const float x0 = (gameSize_.width - columns * w - (columns - 1) * gap) / 2;
  const float y0 = (0.9f * gameSize_.height - rows * h - (rows - 1) * gap) / 2;
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      const bool isOdd = i == oddColumn_ && j == oddRow_;
      // Matches the order of pushBack below, column by column: with 2 rows, column 2 and row 1
      // give index 5. onTouchBegan compares this with the tapped cell's place in the list.
      if (isOdd) oddIndex_ = i * rows + j;
      const engine::Vec2 centre(x0 + i * (w + gap) + w / 2, y0 + j * (h + gap) + h / 2);
      Picture* cell = Picture::create(isOdd ? odd : commonFile, centre);
      if (cell == nullptr) continue;
      // The fade runs on the child, because the cell itself is an empty sprite and the child
      // starts at opacity 0.
      cell->picture->runAction(engine::FadeIn::create(kFade));
      addChild(cell, kCellZ);
      pictures_.pushBack(cell);
    }
  }
}

void MiniGameFindDiffScene::ChangMatrixStyle() {
  for (Picture* cell : pictures_) {
    cell->setVisible(false);
    cell->removeFromParent();
  }
  // InitPicMatrix appends, so old cells left here would shift the indexes and still be found by
  // taps.
  pictures_.clear();
  InitPicMatrix(rows_, columns_);
}

bool MiniGameFindDiffScene::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
  if (changing_) return true;
  const engine::Vec2 at = touch->getLocation();
  Picture* tapped = nullptr;
  long index = -1;
  for (std::size_t k = 0; k < pictures_.size(); ++k) {
    const engine::Vec2& centre = pictures_.at(k)->picture->getPosition();
    // Works on the child's position because the cell stays at the layer's origin. Edges count as
    // hits, while a tap in a gap finds nothing and changes nothing.
    if (std::fabs(at.x - centre.x) <= cellSize_.width / 2 &&
        std::fabs(at.y - centre.y) <= cellSize_.height / 2) {
      tapped = pictures_.at(k);
      index = static_cast<long>(k);
      break;
    }
  }
  if (tapped == nullptr) return true;

  marker_->setVisible(true);
  marker_->setPosition(tapped->picture->getPosition());
  const char* mark = "select1.png";
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  if (index == oddIndex_) {
    audio->playEffect("touchWrong.mp3");
    score_ += kRightPoints;
    ++finds_;
    // Only the size of the next grid changes here; the present cells stay until update rebuilds
    // them.
    if (finds_ == 3) {
      rows_ = 2;
      columns_ = 3;
    } else if (finds_ == 6) {
      rows_ = columns_ = 3;
    } else if (finds_ == 9) {
      rows_ = 3;
      columns_ = 4;
    } else if (finds_ == 12) {
      rows_ = columns_ = 4;
    }
    mark = "select2.png";
  } else {
    audio->playEffect("touchCorrect.mp3");
  }
  marker_->setTexture(engine::TextureCache::getInstance()->addImage(MiniGameUtil::getFindDiffPath(mark)));
  marker_->runAction(engine::FadeOut::create(kFade));
  // From here update counts kChangeFrames frames, a little more than the half-second fades need at
  // 60 frames a second, before it swaps the grid.
  changing_ = true;
  changeFrames_ = 0;
  for (Picture* cell : pictures_) cell->picture->runAction(engine::FadeOut::create(kFade));
  return true;
}

void MiniGameFindDiffScene::onTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void MiniGameFindDiffScene::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void MiniGameFindDiffScene::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
  onTouchEnded(touch, event);
}

void MiniGameFindDiffScene::GameTimeUpdate() {
  if (!tickClock(framesPlayed_, timeLimit_, score_, topBar_, this)) return;
  playState_ = 1;
  // Drops a pending rebuild: update tests this flag right after the clock, so the grid is not
  // replaced once time is up.
  changing_ = false;
}

void MiniGameFindDiffScene::update(float /*dt*/) {
  if (playState_ != 0) return;
  GameTimeUpdate();
  if (!changing_) return;
  if (++changeFrames_ < kChangeFrames) return;
  changing_ = false;
  marker_->setVisible(false);
  // The fade has left the marker at opacity 0, and without this it would stay unseen at the next
  // tap.
  marker_->setOpacity(255);
  ChangMatrixStyle();
}

void MiniGameFindDiffScene::ToResult() { bestScore_ = MiniGameBaseLayer::finishGame(kGameId, score_); }
