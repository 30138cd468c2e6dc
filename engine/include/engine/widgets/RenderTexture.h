// An off-screen picture that nodes are drawn into (begin, visit nodes, end) and that can be shown
// (its sprite) or saved as a PNG into the writable directory. It retains its sprite, which
// retains the texture holding the pixels of the last end(). saveToFile keeps this object alive
// until its completion call-back has run, in a later frame on the engine thread.
//
// Rules:
// - create(w, h) takes points. The picture has round(w x factor) by round(h x factor) pixels
//   (at least 1), the factor being the content scale factor at creation, so the texture measures
//   w x h points and pictures drawn into it keep their own texel density.
// - Design space maps onto the picture as onto the window: (0, 0) is its bottom-left corner and
//   one point is factor pixels. visitNode draws a node with its parent's world transform, so a
//   node of a scene lands where it is on screen (its ancestors' visibility is not asked).
// - begin() keeps what the picture held (a new one is transparent); beginWithClear fills first.
// - The renderer's target is made on the first begin with the director's renderer, and made
//   again when that renderer changes. With a renderer that keeps no pixels (the null renderer)
//   end() cannot read the picture back: it logs, and saving answers failure until a later end()
//   succeeds.
// - The sprite is a child, anchor (0.5, 0.5) at the middle of this node's content box; this node
//   has anchor (0.5, 0.5) like a sprite.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Types.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"

namespace engine {

class Renderer;
class RenderTarget;
class Sprite;
class Texture2D;

class RenderTexture : public Node {
 public:
  // Called with this object, the full path (empty for a refused name) and whether the file was
  // written.
  using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath, bool ok)>;

  // Autoreleased; null for a size below 1 point.
  static RenderTexture* create(int width, int height);
  bool initWithSize(int width, int height);
  ~RenderTexture() override;

  // --- Drawing into it ---
  // False (logged) while already drawing, or when the renderer has no targets.
  bool begin();
  // Channels 0..1, clamped.
  bool beginWithClear(float r, float g, float b, float a);
  bool beginWithClear(const Color4B& clear);
  // Visits the node (its subtree, its own visibility) with its parent's world transform,
  // displayed opacity and colour; nodes with a global z are sorted among what this call draws.
  // False (logged) outside begin/end or for null.
  bool visitNode(Node* node);
  // The context visitNode uses for a node: its parent's world transform, opacity and colour.
  DrawContext contextFor(const Node* node) const;
  // Returns to the frame and reads the picture back into the texture; false when reading failed.
  bool end();
  bool isDrawing() const { return drawing_; }

  // --- The result ---
  Sprite* getSprite() const { return sprite_; }
  Texture2D* getTexture() const;
  const Image& getImage() const;  // the pixels of the last successful end()
  int getPixelsWide() const { return pixelsWide_; }
  int getPixelsHigh() const { return pixelsHigh_; }

  // --- Saving ---
  // Writes the last end()'s picture as PNG to FileUtils::getWritablePath() + name (through a
  // temporary file of its own, renamed on success; see writeFileAtomically). withAlpha false makes
  // every pixel opaque. A name that is empty or holds '/', '\\', ".." or a NUL byte is refused
  // and logged. `done` runs in a later frame on the
  // engine thread, also after a failure; the answer here is the same as the one given to it.
  bool saveToFile(const std::string& name, bool withAlpha, SaveCallback done);

 public:
  RenderTexture();  // for the two-phase factory; use create()

 private:
  bool start(const Color4B& clear, bool keep);
  bool ensureTarget(Renderer* renderer);

  Sprite* sprite_ = nullptr;              // retained (also a child)
  std::unique_ptr<RenderTarget> target_;  // made by targetRenderer_
  Renderer* targetRenderer_ = nullptr;    // not owned; which renderer made target_
  Renderer* drawingRenderer_ = nullptr;   // not owned; between begin and end
  AffineTransform frameView_;             // the renderer's view before begin, put back by end
  int pixelsWide_ = 0, pixelsHigh_ = 0;
  Size points_;  // the size asked for
  bool drawing_ = false;
  bool contentValid_ = true;  // the texture holds what was last drawn
};

}  // namespace engine
