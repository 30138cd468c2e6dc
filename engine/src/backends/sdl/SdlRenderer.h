// The Renderer on an SDL_Renderer: a window's GPU or software renderer, or a software renderer on
// an off-screen surface (headless). Textures are uploaded into an SDL_Texture kept in the
// texture's handle slot, on the first draw that needs one, and uploaded again when the texture's
// generation changes. The SDL_Renderer is borrowed unless Options says it is owned; handles made
// here never outlive it. A quad of which nothing shows (off the surface or outside the clip) is
// left before its texture is touched: a deferred picture is neither made nor waited for for it.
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
// - on the headless surface (below), a turned textured quad (rotated, mirrored or not, scaled per
//   axis, skewed), and a mirrored straight one (SDL's flipped copy turns it through a picture of
//   its own), is written straight into the surface (TexturedParallelogram): each pixel whose centre
//   lies inside it, from the texel under that centre, with the direct copies' arithmetic; quads
//   sharing corners neither overlap nor leave a gap. A quarter turn gives SDL's rotated copy's
//   pixels, and a mirrored straight opaque or hard-edged picture its flipped copy's; other turns
//   and translucent mirrored ones are within the renderer's tests' tolerance of them (SDL blends
//   its turned picture unscaled, rounding apart, and samples a texel off along some texel borders
//   and edges), skewed ones within it of the geometry path (see Limits); added ones likewise, with
//   the direct copies' additive arithmetic (below). Not linearly filtered ones, nor a source beyond
//   the picture;
// - those, and turned textured quads elsewhere, are cut to what shows (and a margin) and drawn as
//   geometry: SDL's rotated copy scales and turns the whole quad into a surface of its size first,
//   however little of it shows. Their pixels are within what the geometry path gives (a texel
//   apart on a reversed axis, see Limits), not SDL's rotated copy's;
// - on the headless surface (software, nearest sampling, ARGB8888), an unmirrored copy is written
//   straight into the surface from the picture's decoded pixels, sampled as SDL's scaled blits
//   sample (16.16 steps from half a step in; between the clipped, rounded rects where the clip cuts
//   a scaled quad) and with their arithmetic (tint, opacity, blending), wherever that gives SDL's
//   pixels: unblended copies and untinted hard-edged pictures (every alpha 0 or 255) at full
//   opacity at any size anywhere, whose opaque pixels SDL's blend copies as they are and whose
//   others it leaves; other blended ones tinted or faded at any size anywhere (one the surface
//   edge cuts when scaled, SDL scales whole into a picture of its own and blends that unscaled,
//   with the same arithmetic), and untinted at full opacity when scaled inside the surface; the
//   untinted rest (unscaled, or scaled and cut by the surface edge) with the rounding of SDL's
//   unscaled blend (s * a / 256 + d * (255 - a) / 256 per channel, each rounded down, the alpha's
//   s taken as 255; alpha 0 and 255 exact), where SDL's blitter was found, when the renderer was
//   made, to give exactly that (SDL picks it by the CPU: blendsUnscaledAsSdl); added ones (the
//   particles' stars) at any size anywhere, tinted or faded: each colour of the texel tinted and
//   premultiplied as for blending, summed into the pixel's and held at 255, the pixel's alpha kept
//   (SDL's copies, rotated copies and triangles were all found to add so), where SDL was found, when
//   the renderer was made, to give exactly that (addsAsSdl); not pictures filtered linearly when
//   scaled, except an opaque one drawn unblended at whole factors (the sky strips at 2x): that is
//   copied unscaled from SDL's own linear stretch of the whole picture to that size
//   (SDL_SoftStretchLinear, made on its first such draw; on the threads by bands of rows, each
//   with two more on either side, at a vertical factor of 1, 2 or 4, which gives the whole
//   stretch's pixels), SDL's pixels where the quad lies inside the surface and within a colour
//   step where the surface edge cuts it. A blended axis-aligned fill (the dims behind dialogs)
//   likewise, as SDL's blended fills.
//   Memory: nothing beyond the decoded image the texture keeps anyway, and a picture drawn only so
//   is never uploaded (with the content scale 0.5 and placeholder art most are), so most pictures
//   cost their decoded pixels once, not twice; a linear stretch costs its own pixels (the factors'
//   product times the picture's, at most 16 MiB, the last size only) until the image changes.
//   beginFrame's clear of the headless surface is one more such fill.
//   Threads: these copies and fills, and the turned quads above, are recorded, with everything they need
//   taken by value, and written later by Options::directThreads threads (a RowJobQueue: the caller and
//   sleeping workers), each taking bands of rows and writing every recorded draw's rows inside its band in
//   draw order. A pixel row's result depends only on its earlier content and the draw, so the
//   pixels are exactly one thread's. A run under RowJobQueue::kInlinePixels pixels, and every run
//   on a surface smaller than that, stays on the calling thread. The queue is run, and waited for,
//   before any SDL call that draws, clears, reads, presents or changes the bound target: in
//   drawQuad and drawTriangles before each SDL draw, in beginFrame, endFrame, bindTarget,
//   createTarget, readFrame, readTarget and the destructor. Workers run only inside those calls,
//   and after endFrame or a read the surface holds every draw; SDL calls made on sdlRenderer()
//   directly in mid-frame may find queued draws not yet written. Each texture a queued draw reads
//   is retained until the queue has run, so its owner may release it at once; its image may change
//   (updateImage) at any time, which first writes the queued draws from the old pixels (cheapest
//   between frames, when nothing is queued). setFastPaths and setForceGeometry only decide how
//   later draws go;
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
//   triangles fail on larger ones): a straight one cut on whole texels (and a margin), whose pieces
//   are the copies it would take if it were small, to the pixel; a turned one, or one whose single
//   texel is over 4096 px, cut exactly and drawn as geometry. A quad reaching beyond 2^24 px, or
//   not finite, is not drawn (logged once).
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "backends/sdl/RowJobQueue.h"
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
    // Threads writing the direct pixel work on the headless surface, the caller's included; 0:
    // defaultDirectThreads(). Without the direct path (a window) there are none.
    int directThreads = 0;
  };
  // Which SDL call each quad took, since beginFrame (for tests and benchmarks).
  struct PathCounts {
    long copies = 0;
    long copiesEx = 0;
    long rotatedCopies = 0;
    long geometry = 0;
    long fills = 0;
    long doubledCopies = 0;      // copies from a texture's 2x copy (not in copies)
    long direct = 0;             // copies and fills written straight into the surface (counted above too)
    long turned = 0;             // turned quads written straight into the surface (in direct, nowhere else)
    long triangleLists = 0;      // SDL_RenderGeometry calls of drawTriangles
    long trianglesAsQuads = 0;   // pairs of its triangles drawn as a quad (counted by their path too)
    long threadedRuns = 0;       // runs of the direct work that went to several threads
    long threadedStretches = 0;  // linear stretches made ahead by bands on several threads
  };

  SdlRenderer(SDL_Renderer* renderer, Options options);
  // min(4, hardware threads - 1), at least 1.
  static int defaultDirectThreads();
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
  // Whether unscaled untinted blended copies go straight into the surface: SDL was found, when this
  // renderer was made, to blend them as the direct path does (its blitter depends on the CPU).
  bool blendsUnscaledAsSdl() const { return blendsUnscaledAsSdl_; }
  // Whether added pictures go straight into the surface: SDL was found, when this renderer was made,
  // to add them as the direct path does.
  bool addsAsSdl() const { return addsAsSdl_; }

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
  friend class SdlTextureHandle;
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
  bool drawDirect(SdlTextureHandle* handle, const Quad& quad, const SDL_Rect& src, const SDL_Rect& dst,
                  const Image* picture = nullptr);  // the texture's image unless another is given
  // An opaque linearly filtered picture stretched unblended by whole factors: copied unscaled by
  // drawDirect from SDL's own linear stretch of the whole picture to that size, made on the first
  // such draw; false (nothing drawn) otherwise.
  bool drawStretched(SdlTextureHandle* handle, const Quad& quad, const SDL_Rect& src, const SDL_Rect& dst);
  // SDL's linear stretch of the whole image by kx and ky into `out` (sized already), by bands on
  // the threads where that gives the same pixels; false if SDL refused.
  bool stretchLinear(const Image& image, int kx, int ky, Image& out);
  // A turned quad (source top-left at o, axes u and v in pixels) written straight into the surface
  // (TexturedParallelogram); false (nothing drawn) for a bound target, linear filtering, a source
  // beyond the picture, or additive blending where SDL was not found to add as it does.
  bool drawTurned(SdlTextureHandle* handle, const Quad& quad, const Rect& source, const Vec2& o,
                  const Vec2& u, const Vec2& v);
  // A blended fill of an axis-aligned pixel rect written straight into the surface with the
  // arithmetic of SDL's blended fills; false (nothing drawn) for other blend modes or a bound target.
  bool fillDirect(const SDL_Rect& dst, const Quad& quad);
  // Direct pixel work over the cut's rows, written when the queue runs.
  void queueRows(const SDL_Rect& cut, RowJobQueue::Job job);
  // The texture stays alive, and its handle knows to run the queue before its picture changes.
  void keepUntilRun(const Texture2D* texture, SdlTextureHandle* handle);
  // Writes the queued direct work into the surface and waits for it: before anything else draws,
  // reads or binds.
  void runDirect();
  void runQueuedRows(unsigned long run);  // runDirect when that run is still pending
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
  bool blendsUnscaledAsSdl_ = false;
  bool addsAsSdl_ = false;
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
  std::unique_ptr<RowJobQueue> rows_;         // the direct work of the frame (with direct_)
  std::vector<Texture2D*> retained_;          // textures it reads, kept until it has run
  unsigned long runs_ = 0;                    // runs of rows_ so far
  unsigned logged_ = 0;                       // bit per message already logged
};

}  // namespace engine
