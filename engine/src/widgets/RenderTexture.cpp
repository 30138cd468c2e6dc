/*
 * Gives game code a picture it can draw nodes into, shown by a child sprite. A begin call binds an
 * off-screen target sized in pixels and installs a view transform for it, visitNode draws nodes
 * while that target is bound, and end reads the pixels back into the sprite's texture and returns
 * the renderer to the frame. The three must come in that order: a call out of turn is logged and
 * returns false. The outcome of end is kept in contentValid_, which decides whether saveToFile has
 * a picture to write.
 */
#include "engine/widgets/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

// Clamps before scaling, so 1.7 gives 255 and 0.5 gives 128 (127.5 rounded). NaN ends as 0,
// because max(0, v) keeps its first argument when the comparison is false.
uint8_t channel(float v) {
  return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255));
}

// The name is appended to the writable path, so separators and ".." could lead out of that
// directory, and a NUL would cut the path short wherever it is read as a C string. The ".." test
// matches anywhere, so "a..png" is refused too.
bool nameRefused(const std::string& name) {
  return name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
         name.find("..") != std::string::npos || name.find('\0') != std::string::npos;
}

// Static, so the reference getImage hands out stays valid when there is no texture.
const Image& emptyImage() {
  static const Image none;
  return none;
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
  return createAutoreleased<RenderTexture>([&](RenderTexture* t) { return t->initWithSize(width, height); });
}

RenderTexture::RenderTexture() { anchor_ = Vec2(0.5f, 0.5f); }

RenderTexture::~RenderTexture() {
  // A target still bound would leave the renderer drawing into freed memory.
  if (drawing_ && drawingRenderer_ != nullptr) {
    drawingRenderer_->bindTarget(nullptr, Color4B());
    drawingRenderer_->setViewTransform(frameView_);
  }
  if (sprite_) sprite_->release();
}

bool RenderTexture::initWithSize(int width, int height) {
  if (width < 1 || height < 1) {
    logError("RenderTexture: size %dx%d refused", width, height);
    return false;
  }
  const float factor = Director::getInstance()->getContentScaleFactor();
  // Sizes come in as points and are stored as pixels as well: 100x50 points at a factor of 1.5
  // make 150x75 pixels. The lower limit of 1 matters for small factors, where 1 point at 0.4 would
  // round to 0.
  pixelsWide_ = std::max(1, static_cast<int>(std::lround(width * factor)));
  pixelsHigh_ = std::max(1, static_cast<int>(std::lround(height * factor)));
  points_ = Size(static_cast<float>(width), static_cast<float>(height));
  Texture2D* texture = Texture2D::createWithImage(Image(pixelsWide_, pixelsHigh_), "<render texture>");
  if (texture == nullptr) return false;
  sprite_ = Sprite::createWithTexture(texture);
  if (sprite_ == nullptr) return false;
  // This reference belongs to the sprite_ pointer, apart from the one held through the child list,
  // and is released in the destructor.
  sprite_->retain();
  setContentSize(points_);
  sprite_->setPosition(points_.width / 2, points_.height / 2);
  addChild(sprite_);
  return true;
}

Texture2D* RenderTexture::getTexture() const { return sprite_ ? sprite_->getTexture() : nullptr; }

const Image& RenderTexture::getImage() const {
  Texture2D* t = getTexture();
  return t ? t->getImage() : emptyImage();
}

// --- Drawing into it ---

bool RenderTexture::begin() { return start(Color4B(0, 0, 0, 0), true); }

bool RenderTexture::beginWithClear(float r, float g, float b, float a) {
  return start(Color4B(channel(r), channel(g), channel(b), channel(a)), false);
}

bool RenderTexture::beginWithClear(const Color4B& clear) { return start(clear, false); }

// Keeps one target and reuses it while the renderer stays the same. After a failure
// targetRenderer_ is null, so the next begin tries again.
bool RenderTexture::ensureTarget(Renderer* renderer) {
  if (target_ && targetRenderer_ == renderer) return true;
  target_ = renderer->createTarget(pixelsWide_, pixelsHigh_);
  targetRenderer_ = target_ ? renderer : nullptr;
  return target_ != nullptr;
}

// With keep the earlier picture is drawn back after the clear; without it the clear colour is the
// whole starting content. State changes to drawing only once a bind has succeeded, so after a
// failed start visitNode and end still refuse.
bool RenderTexture::start(const Color4B& clear, bool keep) {
  if (drawing_) {
    logError("RenderTexture: begin while already drawing; ignored");
    return false;
  }
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (renderer == nullptr) {
    logError("RenderTexture: no renderer to draw with");
    return false;
  }
  if (!ensureTarget(renderer)) {
    logError("RenderTexture: no %dx%d target from the renderer", pixelsWide_, pixelsHigh_);
    return false;
  }
  if (!renderer->bindTarget(target_.get(), clear)) {
    // A renderer made at the address of a gone one refuses the old target: make a new one once.
    target_.reset();
    if (!ensureTarget(renderer) || !renderer->bindTarget(target_.get(), clear)) {
      logError("RenderTexture: the renderer refused to draw into its target");
      return false;
    }
  }
  drawing_ = true;
  drawingRenderer_ = renderer;
  // Must be read before the next transform replaces it; end and the destructor put it back.
  frameView_ = renderer->viewTransform();
  const float sx = pixelsWide_ / points_.width, sy = pixelsHigh_ / points_.height;
  // Maps points with y upwards to pixel rows counted downwards. For 100x50 points on 200x100
  // pixels, (0, 0) goes to (0, 100) and (100, 50) goes to (200, 0).
  renderer->setViewTransform(AffineTransform::make(sx, 0, 0, -sy, 0, static_cast<float>(pixelsHigh_)));

  // Binding clears the target, so what the picture held is copied back in unblended.
  Texture2D* texture = getTexture();
  if (keep && texture != nullptr) {
    Quad quad;
    quad.texture = texture;
    quad.source = Rect(0, 0, static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
    quad.size = points_;
    quad.color = Color4B(255, 255, 255, 255);
    quad.blend = BlendMode::None;
    renderer->drawQuad(quad);
  }
  return true;
}

// Rebuilds what a walk from the scene root would have passed down to this node, so it lands where
// it stands in the world with its inherited opacity and colour. A node without a parent starts
// from the default context.
DrawContext RenderTexture::contextFor(const Node* node) const {
  DrawContext ctx;
  ctx.renderer = drawingRenderer_;
  const Node* parent = node ? node->getParent() : nullptr;
  if (parent != nullptr) {
    ctx.transform = parent->getNodeToWorldTransform();
    ctx.opacity = parent->getDisplayedOpacity();
    ctx.color = parent->getDisplayedColor();
  }
  return ctx;
}

bool RenderTexture::visitNode(Node* node) {
  if (node == nullptr) {
    logError("RenderTexture: visitNode with a null node; ignored");
    return false;
  }
  if (!drawing_) {
    logError("RenderTexture: visitNode outside begin/end; ignored");
    return false;
  }
  DrawContext ctx = contextFor(node);
  if (!Node::anyGlobalZOrder()) {
    node->visit(ctx);
    return true;
  }
  // Some node uses a global z, so drawing in tree order is not enough: the visit collects
  // commands, which are then sorted and drawn. The sort is stable, so equal values keep their tree
  // order: A(0), B(-1), C(0) are drawn as B, A, C.
  std::vector<DrawCommand> commands;
  ctx.commands = &commands;
  node->visit(ctx);
  std::stable_sort(commands.begin(), commands.end(),
                   [](const DrawCommand& a, const DrawCommand& b) { return a.globalZ < b.globalZ; });
  for (DrawCommand& c : commands) c.node->draw(c.context);
  return true;
}

bool RenderTexture::end() {
  if (!drawing_) {
    logError("RenderTexture: end without begin; ignored");
    return false;
  }
  Renderer* renderer = drawingRenderer_;
  Image image;
  // A picture of another size counts as a failed read, since the texture and the saved file rely
  // on these dimensions.
  const bool read = renderer->readTarget(target_.get(), image) && image.width() == pixelsWide_ &&
                    image.height() == pixelsHigh_;
  // The renderer is restored and the drawing state cleared whether or not the read worked, so a
  // failure cannot leave later frame drawing going into this target.
  renderer->bindTarget(nullptr, Color4B());
  renderer->setViewTransform(frameView_);
  drawing_ = false;
  drawingRenderer_ = nullptr;
  Texture2D* texture = getTexture();
  // The texture is touched only after a good read. A failure also clears the flag left by an
  // earlier successful end, so saveToFile then refuses.
  contentValid_ = read && texture != nullptr && texture->updateImage(std::move(image));
  if (!contentValid_) logError("RenderTexture: the picture could not be read back from the renderer");
  return contentValid_;
}

// --- Saving ---

bool RenderTexture::saveToFile(const std::string& name, bool withAlpha, SaveCallback done) {
  std::string fullPath;
  bool ok = false;
  // For a refused name fullPath stays empty, and the callback receives that empty path with ok
  // false.
  if (nameRefused(name)) {
    logError("RenderTexture: file name \"%s\" refused (a plain name in the writable directory)",
             name.c_str());
  } else if (!contentValid_) {
    fullPath = FileUtils::getInstance()->getWritablePath() + name;
    logError("RenderTexture: nothing readable to save to %s", fullPath.c_str());
  } else {
    fullPath = FileUtils::getInstance()->getWritablePath() + name;
    // Works on a copy, so forcing the alpha bytes (3, 7, 11 and so on) to 255 changes the file but
    // not the picture on screen.
    Image image = getImage();
    if (!withAlpha)
      for (std::size_t i = 3; i < image.pixels().size(); i += 4) image.pixels()[i] = 255;
    // Atomic: a failed write leaves no half-written file under the real name.
    ok = image.savePNG(fullPath);
    if (!ok) logError("RenderTexture: writing %s failed", fullPath.c_str());
  }
  // The captured reference keeps this object alive until the callback has run. Refusals and failed
  // writes are reported this way too, with the same result that is returned here.
  RefPtr<RenderTexture> self(this);
  Director::getInstance()->performOnEngineThread([self, done, fullPath, ok]() {
    if (done) done(self.get(), fullPath, ok);
  });
  return ok;
}

}  // namespace engine
