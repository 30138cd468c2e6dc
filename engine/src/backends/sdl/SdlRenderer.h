// The Renderer on an SDL_Renderer: a window's GPU or software renderer, or a software renderer on
// an off-screen surface (headless). Textures are uploaded into an SDL_Texture kept in the
// texture's handle slot, on the first draw that needs one, and uploaded again when the texture's
// generation changes. The SDL_Renderer is borrowed unless Options says it is owned; handles made
// here never outlive it.
//
// Each quad goes through the cheapest SDL call that draws it exactly:
// - copy: no rotation or skew, positive scale (SDL_RenderCopy, edges rounded to whole pixels);
// - copy ex: no rotation or skew but a mirrored axis (SDL_RenderCopyEx, angle 0, flip flags);
//   also a scaled copy that a clip cuts on a software renderer, whose plain scaled blit would
//   shift texels at the cut;
// - rotated copy: the quad's axes stay perpendicular in pixels (any rotation, mirrored or not,
//   scale per axis before the rotation) (SDL_RenderCopyExF with angle and a vertical flip);
// - geometry: the rest, i.e. skew or a non-uniform scale applied after a rotation, fractional
//   source rects and rotated repeat tiles (SDL_RenderGeometry, two triangles).
// Solid fills: SDL_RenderFillRect when axis-aligned, untextured geometry otherwise.
// Triangle lists (drawTriangles) keep their order: two triangles in a row that make a textured
// parallelogram of one colour whose picture runs along its sides (a skeleton's region, a mesh
// cell at rest) are drawn as a quad, by the paths above (SDL's software triangles cost two to three
// times a rotated copy); the rest go to SDL_RenderGeometry in runs, with the vertices' colours.
// A texture's filter (Texture2D::setFilter) sets its scale mode, and its wrap decides per axis
// whether a quad's source tiles it.
//
// Fast paths, each giving the same pixels as the plain one unless said (setFastPaths(false) turns
// them off):
// - textures are uploaded in the target's pixel layout, so copies convert nothing;
// - a texture's use of alpha is read when first drawn (again after its image changes; see
//   Texture2D::getAlpha); an opaque one drawn at opacity 255 with the normal blend is copied
//   without blending;
// - a quad at opacity 0 that blends or adds is skipped (it changes no pixel);
// - a turned textured quad is cut to what shows (and a margin) and drawn as geometry: SDL's
//   rotated copy scales and turns the whole quad into a surface of its size first, however little
//   of it shows. Its pixels are within what the geometry path gives (a texel apart on a reversed
//   axis, see Limits), not SDL's rotated copy's;
// - on the headless surface (software, nearest sampling, ARGB8888), an unmirrored copy is written
//   straight into the surface from the picture's decoded pixels, sampled as SDL's scaled blits
//   sample (16.16 steps from half a step in; between the clipped, rounded rects where the clip cuts
//   a scaled quad) and with their arithmetic (tint, opacity, blending), wherever that gives SDL's
//   pixels: unblended copies and untinted hard-edged pictures (every alpha 0 or 255) at full
//   opacity at any size anywhere, whose opaque pixels SDL's blend copies as they are and whose
//   others it leaves; other blended ones when scaled or tinted, except where the surface edge cuts
//   a scaled one (SDL blends those unscaled, rounding apart); not additive ones, nor pictures
//   filtered linearly when scaled. A blended axis-aligned fill (the dims behind dialogs) likewise,
//   as SDL's blended fills.
//   Memory: nothing beyond the decoded image the texture keeps anyway, and a picture drawn only so
//   is never uploaded (with the content scale 0.5 and placeholder art most are), so most pictures
//   cost their decoded pixels once, not twice;
// - on another software renderer with nearest sampling, an unblended unmirrored copy at exactly
//   twice the source size is an unscaled copy from a 2x copy of the texture, made on the first
//   such draw and dropped with the handle when the image changes. Its price is four times the
//   texture's pixels again, for each texture ever drawn that way.
//
// Limits:
// - source rects beyond the texture tile it only when the quad repeats; otherwise the part
//   outside the texture is left undrawn (as SDL clamps);
// - SDL's software triangles sample a texture up to a texel off where a texture axis runs
//   right to left or bottom to top (mirrored or rotated), so geometry is kept to what the copies
//   cannot draw; a GPU renderer samples exactly;
// - SDL's clipped scaled copies shift texels at the cut and drop a quad's last pixel column when it
//   is all the clip lets through; the direct copies do the same, the doubled ones draw it;
// - clips are axis-aligned pixel rects: a clip under a rotated view transform uses its box;
// - readFrame in a window reads the kept copy of the last frame (setKeepFrame), since a presented
//   back buffer is undefined; without it, it logs once and answers false;
// - draw calls count SDL draw calls, so a tiled quad counts one per visible tile;
// - a quad over 4096 px a side is drawn as its visible part only (SDL's software rotation and
//   triangles fail on larger ones); a quad reaching beyond 2^24 px, or not finite, is not drawn
//   (logged once).
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

class SdlTextureHandle;

class SdlRenderer : public Renderer {
 public:
  struct Options {
    bool present = false;                 // endFrame presents (a window)
    bool linearFiltering = false;         // textures sample linearly when scaled
    bool ownsRenderer = false;            // destroy the SDL_Renderer with this object
    SDL_Surface* ownedSurface = nullptr;  // freed after the renderer (headless target surface)
  };
  // Which SDL call each quad took, since beginFrame (for tests and benchmarks).
  struct PathCounts {
    long copies = 0;
    long copiesEx = 0;
    long rotatedCopies = 0;
    long geometry = 0;
    long fills = 0;
    long doubledCopies = 0;     // copies from a texture's 2x copy (not in copies)
    long direct = 0;            // copies and fills written straight into the surface (counted above too)
    long triangleLists = 0;     // SDL_RenderGeometry calls of drawTriangles
    long trianglesAsQuads = 0;  // pairs of its triangles drawn as a quad (counted by their path too)
  };

  SdlRenderer(SDL_Renderer* renderer, Options options);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  SDL_Renderer* sdlRenderer() const { return renderer_; }

  // --- Frame ---
  int outputWidth() const override;
  int outputHeight() const override;
  void beginFrame(Color4B clear) override;
  void endFrame() override;
  // Keeps a copy of each frame before presenting, so that readFrame works in a window.
  void setKeepFrame(bool on) { keepFrame_ = on; }

  // --- Drawing ---
  void setViewTransform(const AffineTransform& designToPixels) override { view_ = designToPixels; }
  AffineTransform viewTransform() const override { return view_; }
  void drawQuad(const Quad& quad) override;
  void drawTriangles(const Triangles& triangles) override;
  void pushClip(const Rect& designRect) override;
  void popClip() override;

  // --- Targets and reading back ---
  std::unique_ptr<RenderTarget> createTarget(int width, int height) override;
  bool bindTarget(RenderTarget* target, Color4B clear) override;
  bool readTarget(RenderTarget* target, Image& out) override;
  bool readFrame(Image& out) override;

  // --- Counters ---
  long drawCalls() const override { return drawCalls_; }
  long textureSwitches() const override { return textureSwitches_; }
  const PathCounts& pathCounts() const { return paths_; }
  // Draws every quad as geometry (the reference the cheaper paths are checked against).
  void setForceGeometry(bool on) { forceGeometry_ = on; }
  // Off: every picture blends and 2x stretches scale (the reference for the fast paths).
  void setFastPaths(bool on) { fastPaths_ = on; }

 private:
  struct PixelClip {
    bool empty = false;
    SDL_Rect rect{0, 0, 0, 0};
  };
  // A quad in output pixels: texture point (u, v) in 0..1 lands at origin + u * ux + v * vy.
  struct Frame {
    float ox, oy, ux, uy, vx, vy;
  };

  friend class SdlRenderTarget;
  SDL_Texture* boundTarget() const { return boundTarget_; }
  SDL_Texture* upload(const Image& image);  // in textureFormat_; null (logged) on failure
  SdlTextureHandle* handleFor(const Texture2D* texture);
  SDL_Texture* doubledFor(const Texture2D* texture, SdlTextureHandle* handle);
  // The texture's filter as the handle's scale mode (the renderer's option for Default).
  void applyFilter(const Texture2D* texture, SdlTextureHandle* handle);
  // The quad that triangles k..k+5 of the list make, when they make one (see the header comment).
  bool quadOfTriangles(const Triangles& triangles, int k, Quad& quad) const;
  // The handle's uploaded copy, uploaded now when it has none yet; null (logged) on failure.
  SDL_Texture* textureOf(SdlTextureHandle* handle, const Texture2D* texture);
  // An unmirrored copy written straight into the surface from the picture's decoded pixels, sampled
  // and blended as SDL's own software blits do (see the header comment for which); false (nothing
  // drawn) where that would not give SDL's pixels.
  bool drawDirect(SdlTextureHandle* handle, const Quad& quad, const SDL_Rect& src, const SDL_Rect& dst);
  // A blended fill of an axis-aligned pixel rect written straight into the surface with the
  // arithmetic of SDL's blended fills; false (nothing drawn) for other blend modes or a bound target.
  bool fillDirect(const SDL_Rect& dst, const Quad& quad);
  // The part of a pixel rect of the surface that the clip lets through; false when none.
  bool directCut(const SDL_Rect& dst, SDL_Rect& cut) const;
  // handle null: a fill. tiled: the quad is drawn as several tiles.
  void drawPiece(SdlTextureHandle* handle, const SDL_FRect& src, int texW, int texH, const Frame& f,
                 const Quad& quad, bool tiled);
  void drawGeometry(SDL_Texture* texture, const SDL_FRect& src, int texW, int texH, const Frame& f,
                    const Quad& quad);
  void countDraw(const void* texture);  // the SDL texture, or the handle of a direct draw
  void modulate(SDL_Texture* texture, const Quad& quad, bool viaVertices);
  void applyClip();
  bool readCurrent(Image& out);  // the pixels of whatever is bound now
  void logOnce(int which, const char* what);

  SDL_Renderer* renderer_;  // borrowed unless options_.ownsRenderer
  Options options_;
  std::shared_ptr<char> alive_;  // handles and targets hold it weakly, to know we are gone
  bool software_ = false;        // SDL's software renderer (its scaled blits clip inexactly)
  AffineTransform view_;
  std::vector<PixelClip> clips_;       // of what is bound now
  std::vector<PixelClip> frameClips_;  // the frame's, while a target is bound
  SDL_Texture* boundTarget_ = nullptr;
  int frameW_ = 0, frameH_ = 0;        // the output's pixels, as of the last beginFrame
  int boundW_ = 0, boundH_ = 0;        // pixels of what is bound now
  const void* lastTexture_ = nullptr;  // of the last draw (null: a fill)
  SDL_Surface* direct_ = nullptr;      // the owned ARGB8888 surface that doubled draws write into
  bool keepFrame_ = false;
  Image kept_;  // the last frame, when kept
  bool forceGeometry_ = false;
  bool fastPaths_ = true;
  Uint32 textureFormat_ = SDL_PIXELFORMAT_ARGB8888;  // the target's layout, with alpha
  long drawCalls_ = 0;
  long textureSwitches_ = 0;
  PathCounts paths_;
  std::vector<SDL_Vertex> triangleVertices_;  // drawTriangles' pixel-space copy, reused
  std::vector<int> pendingIndices_;           // and the run of its triangles not drawn as quads
  std::vector<int> columns_;                  // a direct copy's texel column per pixel, reused
  std::vector<std::uint32_t> rowBuffer_;      // and its current texel row, ready to blend
  unsigned logged_ = 0;                       // bit per message already logged
};

}  // namespace engine
