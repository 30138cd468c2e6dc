#include "backends/sdl/SdlRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "backends/sdl/PixelRows.h"
#include "backends/sdl/TexturedParallelogram.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {
using namespace pixel_rows;
namespace {

// Below this many pixels of deviation across a whole quad, an axis counts as straight.
constexpr float kStraight = 1e-3f;
constexpr double kPi = 3.14159265358979323846;
// SDL's software rotation goes through a surface the size of the quad, whose byte count
// overflows from about 23000 px a side, and its triangles stop drawing near 8192 px.
constexpr float kMaxRotatedCopySide = 4096;
// Beyond this, pixel coordinates lose whole pixels in a float and no longer fit SDL's ints.
constexpr float kMaxCoordinate = 16777216;
constexpr float kCutMargin = 4;                     // pixels
constexpr long kMaxStretchedPixels = 2048L * 2048;  // a linear stretch kept ahead (16 MiB)
// An Image's RGBA bytes as SDL names them.
constexpr Uint32 kRgbaFormat =
    SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888;

// Defined with the direct draws' row functions.
bool sdlBlendsAsRow();
bool sdlAddsAsRow();

bool drawable(const Vec2& p) { return std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate; }

}  // namespace

// Uploaded pixels of one texture, tied to the renderer that made them.
class SdlTextureHandle : public TextureHandle {
 public:
  SdlTextureHandle(SDL_Texture* t, bool opaque, const void* ownerId, std::weak_ptr<char> alive,
                   unsigned generation, bool linear)
      : texture(t),
        opaque(opaque),
        ownerId(ownerId),
        alive(std::move(alive)),
        generation(generation),
        linear(linear) {}
  ~SdlTextureHandle() override {
    // The SDL_Renderer frees its textures itself when it goes first.
    if (alive.expired()) return;
    // Its picture changes or goes now: rows queued to read it are written first.
    if (queuedBy != nullptr) queuedBy->runQueuedRows(queuedIn);
    SDL_DestroyTexture(texture);
    if (doubled != nullptr) SDL_DestroyTexture(doubled);
  }
  bool belongsTo(const void* id) const { return ownerId == id && !alive.expired(); }

  SDL_Texture* texture;            // null until a draw needs it (see SdlRenderer::textureOf)
  bool opaque;                     // every pixel's alpha is 255
  SDL_Texture* doubled = nullptr;  // the pixels at twice the size, made on the first exact-2x copy
  bool doubledFailed = false;      // not tried again
  bool uploadFailed = false;       // not tried again
  bool hardEdged = false;          // not opaque, every alpha 0 or 255
  const void* ownerId;
  std::weak_ptr<char> alive;
  unsigned generation;
  bool linear;                      // the scale mode of texture (and doubled)
  Image stretched;                  // the picture through SDL's linear stretch, at its last size
  SdlRenderer* queuedBy = nullptr;  // the renderer that last queued rows reading the picture
  unsigned long queuedIn = 0;       // and in which of its runs
};

// An SDL_TEXTUREACCESS_TARGET texture; unbinds itself when it dies while bound.
class SdlRenderTarget : public RenderTarget {
 public:
  SdlRenderTarget(SdlRenderer* owner, SDL_Texture* t, int w, int h, std::weak_ptr<char> alive)
      : owner(owner), texture(t), w(w), h(h), alive(std::move(alive)) {}
  ~SdlRenderTarget() override {
    if (alive.expired()) return;
    if (owner->boundTarget() == texture) owner->bindTarget(nullptr, Color4B());
    SDL_DestroyTexture(texture);
  }
  int width() const override { return w; }
  int height() const override { return h; }
  bool belongsTo(const SdlRenderer* r) const { return owner == r && !alive.expired(); }

  SdlRenderer* owner;
  SDL_Texture* texture;
  int w, h;
  std::weak_ptr<char> alive;
};

namespace {

SDL_BlendMode sdlBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Alpha:
      return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive:
      return SDL_BLENDMODE_ADD;
    case BlendMode::None:
      return SDL_BLENDMODE_NONE;
  }
  return SDL_BLENDMODE_BLEND;
}

bool integral(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

// The same layout as the target with an alpha channel, so that copies need no conversion.
Uint32 textureFormatFor(Uint32 target) {
  switch (target) {
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_XBGR8888:
      return SDL_PIXELFORMAT_ABGR8888;
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_RGBX8888:
      return SDL_PIXELFORMAT_RGBA8888;
    case SDL_PIXELFORMAT_BGRA8888:
    case SDL_PIXELFORMAT_BGRX8888:
      return SDL_PIXELFORMAT_BGRA8888;
    default:
      return SDL_PIXELFORMAT_ARGB8888;
  }
}

// Each pixel repeated into a 2x2 block: what a nearest-neighbour 2x stretch shows.
Image doubledImage(const Image& image) {
  const int w = image.width(), h = image.height();
  Image out(w * 2, h * 2);
  const auto* src = reinterpret_cast<const std::uint32_t*>(image.pixels().data());
  auto* dst = reinterpret_cast<std::uint32_t*>(out.pixels().data());
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = dst + std::size_t(2 * y) * std::size_t(2 * w);
    for (int x = 0; x < w; ++x) row[2 * x] = row[2 * x + 1] = src[std::size_t(y) * w + x];
    std::copy(row, row + 2 * w, row + 2 * w);
  }
  return out;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Options options)
    : renderer_(renderer), options_(options), alive_(std::make_shared<char>(0)) {
  if (renderer_ == nullptr) {
    logError("SdlRenderer: no SDL renderer given; nothing will be drawn");
    return;
  }
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_GetRendererOutputSize(renderer_, &frameW_, &frameH_);
  boundW_ = frameW_, boundH_ = frameH_;
  Uint32 target = SDL_PIXELFORMAT_ARGB8888;
  if (options_.ownedSurface != nullptr)
    target = options_.ownedSurface->format->format;
  else if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
    target = SDL_GetWindowPixelFormat(window);
  textureFormat_ = textureFormatFor(target);
  SDL_Surface* own = options_.ownedSurface;
  if (software_ && !options_.linearFiltering && own != nullptr &&
      own->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(own)) {
    direct_ = own;
    // A surface whose every pixel is less work than a hand-off keeps to the calling thread.
    const int threads = options_.directThreads > 0 ? options_.directThreads : defaultDirectThreads();
    rows_ = std::make_unique<RowJobQueue>(long(own->w) * own->h < RowJobQueue::kInlinePixels ? 1 : threads);
  }
  blendsUnscaledAsSdl_ = direct_ != nullptr && sdlBlendsAsRow();
  addsAsSdl_ = direct_ != nullptr && sdlAddsAsRow();
}

int SdlRenderer::defaultDirectThreads() {
  const int cores = int(std::thread::hardware_concurrency());
  return std::max(1, std::min(4, cores - 1));
}

SdlRenderer::~SdlRenderer() {
  runDirect();
  if (renderer_ != nullptr && boundTarget_ != nullptr) SDL_SetRenderTarget(renderer_, nullptr);
  alive_.reset();  // from here on handles and targets leave their SDL textures alone
  if (options_.ownsRenderer && renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (options_.ownedSurface != nullptr) SDL_FreeSurface(options_.ownedSurface);
}

void SdlRenderer::logOnce(int which, const char* what) {
  if (logged_ & (1u << which)) return;
  logged_ |= 1u << which;
  logError("SdlRenderer: %s (%s)", what, SDL_GetError());
}

// --- Frame ---

int SdlRenderer::outputWidth() const {
  int w = 0, h = 0;
  if (renderer_ == nullptr) return 0;
  if (boundTarget_ != nullptr) return frameW_;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderer::outputHeight() const {
  int w = 0, h = 0;
  if (renderer_ == nullptr) return 0;
  if (boundTarget_ != nullptr) return frameH_;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void SdlRenderer::beginFrame(Color4B clear) {
  drawCalls_ = 0;
  textureSwitches_ = 0;
  paths_ = PathCounts();
  lastTexture_ = nullptr;
  if (renderer_ == nullptr) return;
  runDirect();
  if (boundTarget_ != nullptr) {
    logOnce(0, "a render target was still bound at the start of a frame; unbound");
    bindTarget(nullptr, clear);
  }
  clips_.clear();
  frameClips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_GetRendererOutputSize(renderer_, &frameW_, &frameH_);
  boundW_ = frameW_;
  boundH_ = frameH_;
  if (fastPaths_ && direct_ != nullptr) {
    // Cleared with the frame's direct draws, on their threads.
    SDL_RenderFlush(renderer_);
    const Uint32 pixel = SDL_MapRGBA(direct_->format, clear.r, clear.g, clear.b, clear.a);
    auto* out = static_cast<std::uint8_t*>(direct_->pixels);
    const int pitch = direct_->pitch, w = direct_->w;
    queueRows(SDL_Rect{0, 0, w, direct_->h}, [=](int y0, int y1, std::vector<std::uint32_t>&) {
      for (int y = y0; y < y1; ++y)
        std::fill_n(reinterpret_cast<Uint32*>(out + std::size_t(y) * pitch), w, pixel);
    });
    return;
  }
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
  if (renderer_ == nullptr) return;
  runDirect();
  if (boundTarget_ != nullptr) {
    logOnce(1, "a render target was still bound at the end of a frame; unbound");
    bindTarget(nullptr, Color4B());
  }
  if (keepFrame_ && !readCurrent(kept_)) kept_ = Image();
  if (options_.present) SDL_RenderPresent(renderer_);
}

// --- Drawing ---

SDL_Texture* SdlRenderer::upload(const Image& image) {
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, image.width(), image.height());
  if (t != nullptr) {
    void* pixels = nullptr;
    std::vector<std::uint8_t> converted(image.pixels().size());
    const int pitch = image.width() * 4;
    if (SDL_ConvertPixels(image.width(), image.height(), SDL_PIXELFORMAT_RGBA32, image.pixels().data(), pitch,
                          textureFormat_, converted.data(), pitch) == 0)
      pixels = converted.data();
    if (pixels == nullptr || SDL_UpdateTexture(t, nullptr, pixels, pitch) != 0) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
  }
  if (t == nullptr) {
    // A renderer without that format: let SDL pick one.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels().data()), image.width(),
                                           image.height(), 32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
      t = SDL_CreateTextureFromSurface(renderer_, surface);
      SDL_FreeSurface(surface);
    }
  }
  if (t == nullptr) {
    logOnce(2, "texture upload failed");
    return nullptr;
  }
  SDL_SetTextureScaleMode(t, options_.linearFiltering ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return t;
}

SdlTextureHandle* SdlRenderer::handleFor(const Texture2D* texture) {
  auto* handle = dynamic_cast<SdlTextureHandle*>(texture->getHandle());
  if (handle != nullptr && handle->belongsTo(alive_.get()) &&
      handle->generation == texture->getGeneration()) {
    applyFilter(texture, handle);
    return handle;
  }
  const Image& image = texture->getImage();
  if (image.empty()) return nullptr;
  // Where doubled draws go straight into the surface, a picture only ever drawn so is never uploaded.
  SDL_Texture* uploaded = nullptr;
  if (direct_ == nullptr) {
    uploaded = upload(image);
    if (uploaded == nullptr) return nullptr;
  }
  const Image::Alpha alpha = texture->getAlpha();
  auto made = std::make_unique<SdlTextureHandle>(uploaded, alpha == Image::Alpha::Opaque, alive_.get(),
                                                 alive_, texture->getGeneration(), options_.linearFiltering);
  handle = made.get();
  handle->hardEdged = alpha == Image::Alpha::HardEdged;
  texture->setHandle(std::move(made));
  applyFilter(texture, handle);
  return handle;
}

void SdlRenderer::applyFilter(const Texture2D* texture, SdlTextureHandle* handle) {
  const TextureFilter filter = texture->getFilter();
  const bool linear =
      filter == TextureFilter::Default ? options_.linearFiltering : filter == TextureFilter::Linear;
  if (handle->linear == linear) return;
  handle->linear = linear;
  const SDL_ScaleMode mode = linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  if (handle->texture != nullptr) SDL_SetTextureScaleMode(handle->texture, mode);
  if (handle->doubled != nullptr) SDL_SetTextureScaleMode(handle->doubled, mode);
}

SDL_Texture* SdlRenderer::textureOf(SdlTextureHandle* handle, const Texture2D* texture) {
  if (handle->texture == nullptr && !handle->uploadFailed) {
    handle->texture = upload(texture->getImage());
    handle->uploadFailed = handle->texture == nullptr;
    if (handle->texture != nullptr)
      SDL_SetTextureScaleMode(handle->texture, handle->linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  return handle->texture;
}

SDL_Texture* SdlRenderer::doubledFor(const Texture2D* texture, SdlTextureHandle* handle) {
  if (handle->doubled == nullptr && !handle->doubledFailed) {
    handle->doubled = upload(doubledImage(texture->getImage()));
    handle->doubledFailed = handle->doubled == nullptr;
    if (handle->doubled != nullptr)
      SDL_SetTextureScaleMode(handle->doubled, handle->linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  return handle->doubled;
}

void SdlRenderer::drawQuad(const Quad& quad) {
  if (renderer_ == nullptr) return;
  if (!clips_.empty() && clips_.back().empty) return;
  const float w = quad.size.width, h = quad.size.height;
  if (!(w > 0) || !(h > 0)) return;
  // Blended or added at opacity 0, a quad leaves every pixel as it was (pictures faded out).
  if (fastPaths_ && quad.color.a == 0 && quad.blend != BlendMode::None) return;

  // Texture top-left lands at the node's top-left corner; texture y runs down the quad.
  const AffineTransform m = view_ * quad.transform;
  const Vec2 o = m.apply(Vec2(0, h));
  const Vec2 u = m.applyVector(Vec2(w, 0));
  const Vec2 v = m.applyVector(Vec2(0, -h));
  const float det = u.x * v.y - u.y * v.x;
  if (std::fabs(det) < 1e-6f) return;
  // Also false for what is not finite.
  if (!drawable(o) || !drawable(u) || !drawable(v)) {
    logOnce(4, "a quad beyond the drawable range was not drawn");
    return;
  }

  // Visible part of the quad, in texture fractions: the inverse image of the clip (or surface).
  const SDL_Rect area = clips_.empty() ? SDL_Rect{0, 0, boundW_, boundH_} : clips_.back().rect;
  float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
  for (float px : {float(area.x), float(area.x + area.w)}) {
    for (float py : {float(area.y), float(area.y + area.h)}) {
      const float dx = px - o.x, dy = py - o.y;
      const float fu = (dx * v.y - dy * v.x) / det;
      const float fv = (u.x * dy - u.y * dx) / det;
      u0 = std::min(u0, fu), u1 = std::max(u1, fu);
      v0 = std::min(v0, fv), v1 = std::max(v1, fv);
    }
  }
  u0 = std::max(u0, 0.f), u1 = std::min(u1, 1.f);
  v0 = std::max(v0, 0.f), v1 = std::min(v1, 1.f);
  // Nothing shows: its picture is not needed (not made, not waited for).
  if (u0 >= u1 || v0 >= v1) return;

  SdlTextureHandle* handle = nullptr;  // null: a fill
  int texW = 1, texH = 1;
  Rect source(0, 0, 1, 1);
  bool repeatU = false, repeatV = false;
  if (quad.texture != nullptr) {
    handle = handleFor(quad.texture);
    if (handle == nullptr) return;
    texW = quad.texture->getPixelsWide();
    texH = quad.texture->getPixelsHigh();
    source = quad.source;
    if (!(source.size.width > 0) || !(source.size.height > 0)) source = Rect(0, 0, float(texW), float(texH));
    repeatU = quad.repeat || quad.texture->getWrapS() == TextureWrap::Repeat;
    repeatV = quad.repeat || quad.texture->getWrapT() == TextureWrap::Repeat;
  }

  // An opaque picture at full opacity covers what is under it: blending would give the same pixels.
  Quad drawn = quad;
  if (fastPaths_ && handle != nullptr && handle->opaque && quad.color.a == 255 &&
      quad.blend == BlendMode::Alpha)
    drawn.blend = BlendMode::None;

  // Texture pixels that are visible, then the tiles they fall in (just tile 0 on an axis that
  // clamps). Tiles that only touch the visible part along an edge are left out.
  const float sx = source.origin.x, sy = source.origin.y;
  const float sw = source.size.width, sh = source.size.height;
  long i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  const float e = 1e-3f;
  if (repeatU) {
    i0 = long(std::floor((sx + u0 * sw + e) / texW)),
    i1 = std::max(i0, long(std::ceil((sx + u1 * sw - e) / texW)) - 1);
  }
  if (repeatV) {
    j0 = long(std::floor((sy + v0 * sh + e) / texH)),
    j1 = std::max(j0, long(std::ceil((sy + v1 * sh - e) / texH)) - 1);
  }
  const bool tiled = i1 > i0 || j1 > j0;
  // A quad far larger than any surface is cut to its visible part, which SDL can draw, and a
  // margin, so that the clip still makes the exact edge.
  const float lenU = u.length(), lenV = v.length();
  // SDL's rotated copy scales and turns the whole quad, however little of it shows (a wall
  // stretched along the screen, a fishing line): a turned picture is cut to what shows too and
  // drawn as geometry, within the texel SDL's triangles may take on a reversed axis.
  const bool turned = std::fabs(u.y) >= kStraight || std::fabs(v.x) >= kStraight;
  // A mirrored straight one would be SDL's flipped copy, which turns it through a picture of its own.
  const bool mirrored = !turned && (u.x < 0 || v.y < 0);
  // On the headless surface both are written straight in instead, row by row where they show.
  if (fastPaths_ && (turned || mirrored) && handle != nullptr && !forceGeometry_ && direct_ != nullptr &&
      drawTurned(handle, drawn, source, o, u, v))
    return;
  const bool huge = lenU > kMaxRotatedCopySide || lenV > kMaxRotatedCopySide ||
                    (fastPaths_ && turned && handle != nullptr && !forceGeometry_);
  float cu0 = 0, cu1 = 1, cv0 = 0, cv1 = 1;
  if (huge) {
    cu0 = std::max(0.f, u0 - kCutMargin / lenU), cu1 = std::min(1.f, u1 + kCutMargin / lenU);
    cv0 = std::max(0.f, v0 - kCutMargin / lenV), cv1 = std::min(1.f, v1 + kCutMargin / lenV);
  }
  float cutX0 = sx + cu0 * sw, cutX1 = sx + cu1 * sw;
  float cutY0 = sy + cv0 * sh, cutY1 = sy + cv1 * sh;
  // A straight picture is cut on whole texels instead, so that its pieces are the copies the same
  // quad would take if it were small; not where a texel alone is beyond what SDL copies.
  bool wholeTexels = false;
  if (huge && handle != nullptr && !turned) {
    const float x0 = std::max(sx, std::floor(cutX0)), x1 = std::min(sx + sw, std::ceil(cutX1));
    const float y0 = std::max(sy, std::floor(cutY0)), y1 = std::min(sy + sh, std::ceil(cutY1));
    wholeTexels =
        (x1 - x0) / sw * lenU <= kMaxRotatedCopySide && (y1 - y0) / sh * lenV <= kMaxRotatedCopySide;
    if (wholeTexels) cutX0 = x0, cutX1 = x1, cutY0 = y0, cutY1 = y1;
  }
  for (long j = j0; j <= j1; ++j) {
    const float ty0 = std::max(cutY0, float(j * texH)), ty1 = std::min(cutY1, float((j + 1) * texH));
    if (ty0 >= ty1) continue;
    for (long i = i0; i <= i1; ++i) {
      const float tx0 = std::max(cutX0, float(i * texW)), tx1 = std::min(cutX1, float((i + 1) * texW));
      if (tx0 >= tx1) continue;
      // In doubles: far along a huge quad, a float sum of its origin and a tile's offset loses
      // whole pixels, and neighbouring tiles would round apart.
      const double pu0 = (double(tx0) - sx) / sw, pu1 = (double(tx1) - sx) / sw;
      const double pv0 = (double(ty0) - sy) / sh, pv1 = (double(ty1) - sy) / sh;
      const double ox = o.x + pu0 * u.x + pv0 * v.x, oy = o.y + pu0 * u.y + pv0 * v.y;
      Frame f;
      f.ox = float(ox), f.oy = float(oy);
      f.ux = float(o.x + pu1 * u.x + pv0 * v.x - ox), f.uy = float(o.y + pu1 * u.y + pv0 * v.y - oy);
      f.vx = float(o.x + pu0 * u.x + pv1 * v.x - ox), f.vy = float(o.y + pu0 * u.y + pv1 * v.y - oy);
      const SDL_FRect srcF{tx0 - i * texW, ty0 - j * texH, tx1 - tx0, ty1 - ty0};
      // A cut piece may span a sliver of a texel, which the copies would round away.
      if (huge && handle != nullptr && !wholeTexels) {
        if (SDL_Texture* t = textureOf(handle, quad.texture)) drawGeometry(t, srcF, texW, texH, f, drawn);
      } else {
        drawPiece(handle, srcF, texW, texH, f, drawn, tiled);
      }
    }
  }
}

void SdlRenderer::countDraw(const void* texture) {
  if (drawCalls_ > 0 && texture != lastTexture_) ++textureSwitches_;
  lastTexture_ = texture;
  ++drawCalls_;
}

void SdlRenderer::modulate(SDL_Texture* texture, const Quad& quad, bool viaVertices) {
  SDL_SetTextureBlendMode(texture, sdlBlend(quad.blend));
  if (viaVertices) {
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  } else {
    SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(texture, quad.color.a);
  }
}

void SdlRenderer::drawPiece(SdlTextureHandle* handle, const SDL_FRect& srcF, int texW, int texH,
                            const Frame& f, const Quad& quad, bool tiled) {
  const bool straight = std::fabs(f.uy) < kStraight && std::fabs(f.vx) < kStraight;
  // Edges rounded to whole pixels, the same way for neighbouring tiles, so that tiles meet.
  SDL_Rect dst{0, 0, 0, 0};
  if (straight) {
    const int x0 = int(std::lround(std::min(f.ox, f.ox + f.ux))),
              x1 = int(std::lround(std::max(f.ox, f.ox + f.ux)));
    const int y0 = int(std::lround(std::min(f.oy, f.oy + f.vy))),
              y1 = int(std::lround(std::max(f.oy, f.oy + f.vy)));
    if (x1 <= x0 || y1 <= y0) return;
    dst = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  }

  if (handle == nullptr) {
    if (!straight || forceGeometry_) {
      drawGeometry(nullptr, srcF, texW, texH, f, quad);
      return;
    }
    // A translucent fill blended straight into the surface, as SDL's blended fill does.
    if (fastPaths_ && direct_ != nullptr && fillDirect(dst, quad)) return;
    countDraw(nullptr);
    ++paths_.fills;
    SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(quad.blend));
    SDL_SetRenderDrawColor(renderer_, quad.color.r, quad.color.g, quad.color.b, quad.color.a);
    runDirect();
    SDL_RenderFillRect(renderer_, &dst);
    return;
  }

  const bool exactSource =
      integral(srcF.x) && integral(srcF.y) && integral(srcF.x + srcF.w) && integral(srcF.y + srcF.h);
  if (forceGeometry_ || !exactSource) {
    if (SDL_Texture* texture = textureOf(handle, quad.texture))
      drawGeometry(texture, srcF, texW, texH, f, quad);
    return;
  }
  const SDL_Rect src{int(std::lround(srcF.x)), int(std::lround(srcF.y)), int(std::lround(srcF.w)),
                     int(std::lround(srcF.h))};

  if (straight) {
    const int flip = (f.ux < 0 ? SDL_FLIP_HORIZONTAL : 0) | (f.vy < 0 ? SDL_FLIP_VERTICAL : 0);
    // SDL's software scaled blit shifts texels where a clip cuts the quad; its rotated copy
    // scales first and clips exactly, so such copies go that way.
    bool cutByClip = false;
    if (software_ && !clips_.empty() && (src.w != dst.w || src.h != dst.h)) {
      const SDL_Rect& c = clips_.back().rect;
      cutByClip = dst.x < c.x || dst.y < c.y || dst.x + dst.w > c.x + c.w || dst.y + dst.h > c.y + c.h;
    }
    // Straight into the surface, where that gives SDL's own pixels.
    if (fastPaths_ && direct_ != nullptr && flip == 0 &&
        (drawDirect(handle, quad, src, dst) || drawStretched(handle, quad, src, dst)))
      return;
    SDL_Texture* texture = textureOf(handle, quad.texture);
    if (texture == nullptr) return;
    // A nearest-neighbour 2x stretch is the doubled copy unscaled, which clips exactly.
    if (fastPaths_ && software_ && !handle->linear && flip == 0 && quad.blend == BlendMode::None &&
        dst.w == 2 * src.w && dst.h == 2 * src.h) {
      if (SDL_Texture* doubled = doubledFor(quad.texture, handle)) {
        const SDL_Rect src2{src.x * 2, src.y * 2, dst.w, dst.h};
        countDraw(texture);
        modulate(doubled, quad, false);
        ++paths_.doubledCopies;
        runDirect();
        SDL_RenderCopy(renderer_, doubled, &src2, &dst);
        return;
      }
    }
    countDraw(texture);
    modulate(texture, quad, false);
    runDirect();
    if (flip == 0 && !cutByClip) {
      ++paths_.copies;
      SDL_RenderCopy(renderer_, texture, &src, &dst);
    } else {
      ++paths_.copiesEx;
      SDL_RenderCopyEx(renderer_, texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    }
    return;
  }

  SDL_Texture* texture = textureOf(handle, quad.texture);
  if (texture == nullptr) return;
  // Tiles rotated one by one would each round on their own and leave seams.
  const float lenU = std::hypot(f.ux, f.uy), lenV = std::hypot(f.vx, f.vy);
  if (!tiled && lenU <= kMaxRotatedCopySide && lenV <= kMaxRotatedCopySide &&
      std::fabs(f.ux * f.vx + f.uy * f.vy) / lenU < kStraight) {
    // Perpendicular axes: a rotation about the centre, flipped vertically when mirrored.
    const float cross = f.ux * f.vy - f.uy * f.vx;
    const double angle = std::atan2(double(f.uy), double(f.ux)) * 180.0 / kPi;
    const float cx = f.ox + (f.ux + f.vx) / 2, cy = f.oy + (f.uy + f.vy) / 2;
    const SDL_FRect rotated{cx - lenU / 2, cy - lenV / 2, lenU, lenV};
    countDraw(texture);
    modulate(texture, quad, false);
    ++paths_.rotatedCopies;
    runDirect();
    SDL_RenderCopyExF(renderer_, texture, &src, &rotated, angle, nullptr,
                      cross < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return;
  }
  drawGeometry(texture, srcF, texW, texH, f, quad);
}

namespace {

#if defined(__SSE2__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
// Four RGBA texels as ARGB8888 pixels: red and blue swapped in each 32-bit lane.
inline __m128i argbOf4(const std::uint8_t* t) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
  const __m128i ga = _mm_set1_epi32(int(0xff00ff00u)), low = _mm_set1_epi32(0xff);
  return _mm_or_si128(_mm_and_si128(v, ga), _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, low), 16),
                                                         _mm_and_si128(_mm_srli_epi32(v, 16), low)));
}
#endif

// The rects SDL's scaled blit scales between when the clip cuts the destination: both cut in
// proportion, then rounded.
void clippedScaledRects(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& clip, SDL_Rect& from,
                        SDL_Rect& to) {
  const double scaleX = double(dst.w) / src.w, scaleY = double(dst.h) / src.h;
  double sx0 = src.x, sy0 = src.y, sx1 = sx0 + src.w, sy1 = sy0 + src.h;
  double dx0 = dst.x - clip.x, dy0 = dst.y - clip.y, dx1 = dx0 + dst.w, dy1 = dy0 + dst.h;
  if (dx0 < 0) sx0 -= dx0 / scaleX, dx0 = 0;
  if (dx1 > clip.w) sx1 -= (dx1 - clip.w) / scaleX, dx1 = clip.w;
  if (dy0 < 0) sy0 -= dy0 / scaleY, dy0 = 0;
  if (dy1 > clip.h) sy1 -= (dy1 - clip.h) / scaleY, dy1 = clip.h;
  dx0 += clip.x, dx1 += clip.x, dy0 += clip.y, dy1 += clip.y;
  from = SDL_Rect{int(std::round(sx0)), int(std::round(sy0)), int(std::round(sx1 - sx0)),
                  int(std::round(sy1 - sy0))};
  to = SDL_Rect{int(std::round(dx0)), int(std::round(dy0)), int(std::round(dx1 - dx0)),
                int(std::round(dy1 - dy0))};
  SDL_IntersectRect(&from, &src, &from);
}

// `count` RGBA texels as ARGB8888 pixels.
void copyRow(const std::uint8_t* t, std::uint32_t* out, int count) {
  int n = 0;
#if defined(__SSE2__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
  for (; n + 4 <= count; n += 4, t += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), argbOf4(t));
#endif
  for (; n < count; ++n, t += 4) out[n] = argbOf(t);
}

// Unpremultiplied pixels over the line's as SDL's unscaled blend of a picture in the surface's own
// layout gives them (found by experiment over every source, alpha and destination): each colour
// s * a / 256 + d * (255 - a) / 256, both rounded down, the alpha 255 * a / 256 + da * (255 - a) / 256
// alike; a pixel of alpha 255 copied, one of alpha 0 left.
void sdlBlendRow(const std::uint32_t* p, std::uint32_t* line, int count) {
  int n = 0;
#if defined(__SSE2__)
  // Four pixels at a time, each channel in a 16-bit lane, the alpha lane's source taken as 255.
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255);
  const __m128i alphaBits = _mm_set1_epi32(int(0xff000000u));
  for (; n + 4 <= count; n += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + n));
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i take = _mm_or_si128(a, _mm_slli_epi32(a, 16));  // each pixel's a in both halves
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), take);
    const __m128i s255 = _mm_or_si128(s, alphaBits);
    auto half = [&](__m128i sh, __m128i dh, __m128i ah, __m128i kh) {
      return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sh, ah), 8),
                           _mm_srli_epi16(_mm_mullo_epi16(dh, kh), 8));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(s255, zero), _mm_unpacklo_epi8(d, zero),
                            _mm_unpacklo_epi32(take, take), _mm_unpacklo_epi32(keep, keep));
    const __m128i hi = half(_mm_unpackhi_epi8(s255, zero), _mm_unpackhi_epi8(d, zero),
                            _mm_unpackhi_epi32(take, take), _mm_unpackhi_epi32(keep, keep));
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    const __m128i opaque = _mm_cmpeq_epi32(a, full), clear = _mm_cmpeq_epi32(a, zero);
    const __m128i plain = _mm_or_si128(_mm_and_si128(opaque, s), _mm_and_si128(clear, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + n),
                     _mm_or_si128(plain, _mm_andnot_si128(_mm_or_si128(opaque, clear), mixed)));
  }
#endif
  for (; n < count; ++n) {
    const std::uint32_t a = p[n] >> 24, keep = 255 - a, s = p[n] | 0xff000000u, d = line[n];
    if (a == 0) continue;
    if (a == 255) {
      line[n] = p[n];
      continue;
    }
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
      out |= ((((s >> shift) & 0xff) * a >> 8) + (((d >> shift) & 0xff) * keep >> 8)) << shift;
    line[n] = out;
  }
}

// Whether SDL's unscaled draw of an ARGB8888 picture onto an ARGB8888 surface in `mode` with `tint`
// is what `row` writes: SDL picks its blitters by the machine's CPU, so it is drawn once through
// SDL's own software renderer, every alpha over a spread of colours and alphas.
using RowOf = void (*)(const std::uint32_t* p, std::uint32_t* line, int count, Color4B tint);
bool sdlDrawsAsRow(SDL_BlendMode mode, Color4B tint, RowOf rowOf) {
  constexpr int w = 259, h = 8;  // every alpha, and a width that leaves the rows a tail
  std::vector<std::uint32_t> picture(std::size_t(w * h)), expected(std::size_t(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t k = std::uint32_t(y * w + x);
      picture[std::size_t(k)] = std::uint32_t(x & 255) << 24 | (k * 2654435761u >> 8 & 0xffffffu);
      expected[std::size_t(k)] = k * 2246822519u + 374761393u;
    }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                 SDL_TEXTUREACCESS_STATIC, w, h)
                                             : nullptr;
  bool same = texture != nullptr && !SDL_MUSTLOCK(surface) &&
              SDL_UpdateTexture(texture, nullptr, picture.data(), w * 4) == 0 &&
              SDL_SetTextureBlendMode(texture, mode) == 0 &&
              SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b) == 0 &&
              SDL_SetTextureAlphaMod(texture, tint.a) == 0;
  if (same) {
    auto row = [&](int y) {
      return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                              std::size_t(y) * std::size_t(surface->pitch));
    };
    for (int y = 0; y < h; ++y) std::copy_n(expected.data() + y * w, w, row(y));
    same = SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0 && SDL_RenderFlush(renderer) == 0;
    for (int y = 0; y < h && same; ++y) {
      rowOf(picture.data() + y * w, expected.data() + y * w, w, tint);
      same = std::equal(expected.data() + y * w, expected.data() + y * w + w, row(y));
    }
  }
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (surface != nullptr) SDL_FreeSurface(surface);
  return same;
}

bool sdlBlendsAsRow() {
  return sdlDrawsAsRow(
      SDL_BLENDMODE_BLEND, Color4B(255, 255, 255, 255),
      [](const std::uint32_t* p, std::uint32_t* line, int count, Color4B) { sdlBlendRow(p, line, count); });
}

// Tinted and faded, so that the modulation's rounding is checked too.
bool sdlAddsAsRow() {
  return sdlDrawsAsRow(SDL_BLENDMODE_ADD, Color4B(200, 90, 255, 201),
                       [](const std::uint32_t* p, std::uint32_t* line, int count, Color4B tint) {
                         std::vector<std::uint32_t> prepared(p, p + count);
                         prepareRow(prepared.data(), count, tint, true);
                         addRow(prepared.data(), line, count);
                       });
}

// `count` pixels of a row from RGBA texels each shown twice, from texel `first` (its second pixel
// first when `odd`), in ARGB8888.
void copyDoubledRow(const std::uint8_t* texels, int first, int odd, std::uint32_t* out, int count) {
  const std::uint8_t* t = texels + std::size_t(first) * 4;
  int n = 0;
  if (odd && n < count) out[n++] = argbOf(t), t += 4;
#if defined(__SSE2__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
  // Four texels to eight pixels: red and blue swapped in each 32-bit lane, each lane twice.
  for (; n + 8 <= count; n += 8, t += 16) {
    const __m128i p = argbOf4(t);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_unpacklo_epi32(p, p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n + 4), _mm_unpackhi_epi32(p, p));
  }
#endif
  for (; n < count; t += 4) {
    const std::uint32_t p = argbOf(t);
    out[n++] = p;
    if (n < count) out[n++] = p;
  }
}

}  // namespace

bool SdlRenderer::directCut(const SDL_Rect& dst, SDL_Rect& cut) const {
  SDL_Rect area{0, 0, direct_->w, direct_->h};
  if (!clips_.empty()) SDL_IntersectRect(&area, &clips_.back().rect, &area);
  return SDL_IntersectRect(&area, &dst, &cut) == SDL_TRUE;
}

bool SdlRenderer::drawDirect(SdlTextureHandle* handle, const Quad& quad, const SDL_Rect& src,
                             const SDL_Rect& dst, const Image* picture) {
  if (boundTarget_ != nullptr || (quad.blend == BlendMode::Additive && !addsAsSdl_)) return false;
  const bool scaled = dst.w != src.w || dst.h != src.h;
  if (scaled && handle->linear) return false;  // SDL filters those
  const Image& image = picture != nullptr ? *picture : quad.texture->getImage();
  if (src.x < 0 || src.y < 0 || src.x + src.w > image.width() || src.y + src.h > image.height()) return false;
  // Added, SDL's blits sum the premultiplied texel into each colour, held at 255, at any size
  // anywhere (the blend's other arithmetic, below, does not apply).
  const bool add = quad.blend == BlendMode::Additive, blend = quad.blend != BlendMode::None;
  const std::uint32_t mr = quad.color.r, mg = quad.color.g, mb = quad.color.b, ma = quad.color.a;
  const bool plain = mr == 255 && mg == 255 && mb == 255 && ma == 255;
  // Untinted at full opacity, SDL's blend copies a hard-edged picture's opaque pixels as they are
  // and leaves the others, whichever of its blitters runs.
  const bool masked = blend && !add && plain && handle->hardEdged;
  if (!blend && ma != 255) return false;
  // SDL scales a quad reaching beyond the surface whole into a picture of its own, then blends that
  // unscaled; one inside the surface that the clip cuts, it scales between the clipped rects,
  // rounded, so texels shift at the cut.
  const bool inside = dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= direct_->w && dst.y + dst.h <= direct_->h;
  // Blended unscaled and plain, SDL rounds its own way: sdlBlendRow's, where it was found so.
  const bool sdlRounding = blend && !add && !masked && plain && (!scaled || !inside);
  if (sdlRounding && !blendsUnscaledAsSdl_) return false;

  SDL_Rect from = src, to = dst;
  if (scaled && inside && !clips_.empty()) clippedScaledRects(src, dst, clips_.back().rect, from, to);
  countDraw(handle);
  ++paths_.direct;
  if (dst.w == 2 * src.w && dst.h == 2 * src.h)
    ++paths_.doubledCopies;
  else
    ++paths_.copies;
  SDL_Rect cut;
  if (from.w <= 0 || from.h <= 0 || !directCut(to, cut)) return true;
  SDL_RenderFlush(renderer_);

  // Texel columns of the cut's pixels, as SDL's scaled blits step through them.
  const std::uint64_t stepX = (std::uint64_t(from.w) << 16) / std::uint64_t(to.w);
  const std::uint64_t stepY = (std::uint64_t(from.h) << 16) / std::uint64_t(to.h);
  const bool unscaledX = to.w == from.w, doubledX = to.w == 2 * from.w;
  std::vector<int> columns;
  if (!unscaledX && !doubledX) {
    columns.resize(std::size_t(cut.w));
    for (int i = 0; i < cut.w; ++i)
      columns[std::size_t(i)] = int((stepX / 2 + std::uint64_t(cut.x - to.x + i) * stepX) >> 16);
  }
  const std::uint8_t* pixels = image.pixels().data();
  const std::size_t imageW = std::size_t(image.width());
  const Color4B tint = quad.color;
  auto* out = static_cast<std::uint8_t*>(direct_->pixels);
  const int pitch = direct_->pitch;
  keepUntilRun(quad.texture, handle);
  // Written when the queue runs, from what is captured here.
  queueRows(cut, [=, columns = std::move(columns)](int y0, int y1, std::vector<std::uint32_t>& rowBuffer) {
    // One row of the picture as it lands in the cut, in ARGB8888.
    auto sample = [&](int texelRow, std::uint32_t* into) {
      const std::uint8_t* row = pixels + (std::size_t(texelRow) * imageW + std::size_t(from.x)) * 4;
      if (unscaledX)
        copyRow(row + std::size_t(cut.x - to.x) * 4, into, cut.w);
      else if (doubledX)
        copyDoubledRow(row, (cut.x - to.x) / 2, (cut.x - to.x) % 2, into, cut.w);
      else
        for (int i = 0; i < cut.w; ++i) into[i] = argbOf(row + std::size_t(columns[std::size_t(i)]) * 4);
    };
    // Tinted or blended: modulated, then premultiplied where blended, as SDL's blitters do.
    auto prepare = [&](std::uint32_t* p) { prepareRow(p, cut.w, tint, blend); };
    rowBuffer.resize(std::size_t(cut.w));
    std::uint32_t* texels = rowBuffer.data();
    const std::uint32_t* previous = nullptr;
    int previousRow = -1;
    for (int y = y0; y < y1; ++y) {
      const int texelRow = from.y + int((stepY / 2 + std::uint64_t(y - to.y) * stepY) >> 16);
      auto* line = reinterpret_cast<std::uint32_t*>(out + std::size_t(y) * pitch) + cut.x;
      if (!blend) {
        // Unblended, a pixel row from the texel row before is that row again.
        if (texelRow == previousRow) {
          std::copy(previous, previous + cut.w, line);
          continue;
        }
        sample(texelRow, line);
        if (!plain) prepare(line);
        previous = line, previousRow = texelRow;
        continue;
      }
      if (texelRow != previousRow) {
        sample(texelRow, texels);
        if (!masked && !sdlRounding) prepare(texels);
        previousRow = texelRow;
      }
      if (masked) {
        maskedRow(texels, line, cut.w);
        continue;
      }
      if (sdlRounding) {
        sdlBlendRow(texels, line, cut.w);
        continue;
      }
      if (add)
        addRow(texels, line, cut.w);
      else
        blendRow(texels, line, cut.w);
    }
  });
  return true;
}

bool SdlRenderer::stretchLinear(const Image& image, int kx, int ky, Image& out) {
  const int w = image.width() * kx;
  auto* pixels = const_cast<std::uint8_t*>(image.pixels().data());
  // Each thread its own surfaces: bands of source rows, each stretched with two rows more on either
  // side and its own rows kept. At a vertical factor of 1, 2 or 4 that gives the whole stretch's
  // pixels (SDL's steps are exact there; at 3 they drift from band to band), so the bands run on
  // the threads; other factors are stretched whole.
  std::atomic<bool> failed{false};
  auto band = [&](int y0, int y1, std::vector<std::uint32_t>& scratch) {
    constexpr int kMargin = 2;
    const int a = std::max(0, y0 - kMargin), b = std::min(image.height(), y1 + kMargin);
    // The whole picture in one band goes straight into `out`.
    const bool whole = a == 0 && b == image.height();
    if (!whole) scratch.resize(std::size_t(w) * std::size_t(b - a) * std::size_t(ky));
    void* into = whole ? static_cast<void*>(out.pixels().data()) : static_cast<void*>(scratch.data());
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(pixels, image.width(), image.height(), 32,
                                                           image.width() * 4, kRgbaFormat);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(into, w, (b - a) * ky, 32, w * 4, kRgbaFormat);
    const SDL_Rect rows{0, a, image.width(), b - a};
    if (from == nullptr || to == nullptr || SDL_SoftStretchLinear(from, &rows, to, nullptr) != 0)
      failed = true;
    else if (!whole)
      std::memcpy(out.pixels().data() + std::size_t(y0) * ky * w * 4,
                  scratch.data() + std::size_t(y0 - a) * ky * w, std::size_t(y1 - y0) * ky * w * 4);
    if (from != nullptr) SDL_FreeSurface(from);
    if (to != nullptr) SDL_FreeSurface(to);
  };
  if (ky == 1 || ky == 2 || ky == 4) {
    const long threaded = rows_->threadedRuns();
    rows_->add(0, image.height(), long(w) * image.height() * ky, band);
    rows_->run();
    paths_.threadedStretches += rows_->threadedRuns() - threaded;
  } else {
    std::vector<std::uint32_t> scratch;
    band(0, image.height(), scratch);
  }
  return !failed;
}

bool SdlRenderer::drawStretched(SdlTextureHandle* handle, const Quad& quad, const SDL_Rect& src,
                                const SDL_Rect& dst) {
  if (!handle->linear || !handle->opaque || quad.blend != BlendMode::None || boundTarget_ != nullptr)
    return false;
  if (dst.w <= src.w || dst.h < src.h || dst.w % src.w != 0 || dst.h % src.h != 0) return false;
  const int kx = dst.w / src.w, ky = dst.h / src.h;
  const Image& image = quad.texture->getImage();
  const long w = long(image.width()) * kx, h = long(image.height()) * ky;
  if (w * h > kMaxStretchedPixels) return false;
  if (handle->stretched.width() != w || handle->stretched.height() != h) {
    runDirect();  // queued rows may read the one it replaces
    handle->stretched = Image(int(w), int(h));
    if (!stretchLinear(image, kx, ky, handle->stretched)) {
      handle->stretched = Image();
      logOnce(10, "a linearly filtered picture could not be stretched ahead; SDL stretches it");
      return false;
    }
  }
  return drawDirect(handle, quad, SDL_Rect{src.x * kx, src.y * ky, dst.w, dst.h}, dst, &handle->stretched);
}

bool SdlRenderer::fillDirect(const SDL_Rect& dst, const Quad& quad) {
  if (boundTarget_ != nullptr || quad.blend != BlendMode::Alpha) return false;
  SDL_Rect cut;
  countDraw(nullptr);
  ++paths_.fills;
  ++paths_.direct;
  if (!directCut(dst, cut)) return true;
  SDL_RenderFlush(renderer_);
  const std::uint32_t a = quad.color.a;
  const std::uint32_t add =
      a << 24 | div255(quad.color.r * a) << 16 | div255(quad.color.g * a) << 8 | div255(quad.color.b * a);
  const std::uint32_t keep = 255 - a;
  auto* out = static_cast<std::uint8_t*>(direct_->pixels);
  const int pitch = direct_->pitch;
  queueRows(cut, [=](int y0, int y1, std::vector<std::uint32_t>&) {
    for (int y = y0; y < y1; ++y) {
      auto* line = reinterpret_cast<std::uint32_t*>(out + std::size_t(y) * pitch);
      int x = cut.x;
      const int end = cut.x + cut.w;
#if defined(__SSE2__)
      // Four pixels at a time, each channel in a 16-bit lane: the same sums as over().
      const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16(short(keep)), one = _mm_set1_epi16(1);
      const __m128i plus = _mm_set1_epi32(int(add));
      for (; x + 4 <= end; x += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), k);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), k);
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, one), _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, one), _mm_srli_epi16(hi, 8)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), _mm_add_epi8(_mm_packus_epi16(lo, hi), plus));
      }
#endif
      for (; x < end; ++x) line[x] = over(line[x], add, keep);
    }
  });
  return true;
}

void SdlRenderer::queueRows(const SDL_Rect& cut, RowJobQueue::Job job) {
  rows_->add(cut.y, cut.y + cut.h, long(cut.w) * long(cut.h), std::move(job));
}

void SdlRenderer::keepUntilRun(const Texture2D* texture, SdlTextureHandle* handle) {
  auto* kept = const_cast<Texture2D*>(texture);  // the reference is ours, not a change to it
  kept->retain();
  retained_.push_back(kept);
  handle->queuedBy = this;
  handle->queuedIn = runs_;
}

void SdlRenderer::runDirect() {
  if (rows_ == nullptr || rows_->empty()) return;
  const long threaded = rows_->threadedRuns();
  rows_->run();
  paths_.threadedRuns += rows_->threadedRuns() - threaded;
  ++runs_;
  // Released last: a texture going now calls back (runQueuedRows) and finds nothing queued.
  std::vector<Texture2D*> kept;
  kept.swap(retained_);
  for (Texture2D* t : kept) t->release();
}

void SdlRenderer::runQueuedRows(unsigned long run) {
  if (run == runs_) runDirect();
}

void SdlRenderer::drawGeometry(SDL_Texture* texture, const SDL_FRect& src, int texW, int texH, const Frame& f,
                               const Quad& quad) {
  countDraw(texture);
  if (texture != nullptr)
    modulate(texture, quad, true);
  else
    SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(quad.blend));
  ++paths_.geometry;
  const SDL_Color c{quad.color.r, quad.color.g, quad.color.b, quad.color.a};
  const float s0 = src.x / texW, s1 = (src.x + src.w) / texW;
  const float t0 = src.y / texH, t1 = (src.y + src.h) / texH;
  const float ox = f.ox, oy = f.oy;
  SDL_Vertex vertices[4] = {
      {{ox, oy}, c, {s0, t0}},
      {{ox + f.ux, oy + f.uy}, c, {s1, t0}},
      {{ox + f.ux + f.vx, oy + f.uy + f.vy}, c, {s1, t1}},
      {{ox + f.vx, oy + f.vy}, c, {s0, t1}},
  };
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  runDirect();
  if (SDL_RenderGeometry(renderer_, texture, vertices, 4, kIndices, 6) != 0)
    logOnce(3, "SDL_RenderGeometry failed");
}

void SdlRenderer::drawTriangles(const Triangles& t) {
  if (renderer_ == nullptr) return;
  if (!clips_.empty() && clips_.back().empty) return;
  if (!trianglesAreDrawable(t)) {
    if (t.vertexCount > 0 || t.indexCount > 0)
      logOnce(8, "a triangle list with bad counts or indices was not drawn");
    return;
  }
  if (fastPaths_ && t.blend != BlendMode::None) {
    bool anyVisible = false;
    for (int i = 0; i < t.vertexCount && !anyVisible; ++i) anyVisible = t.vertices[i].color.a != 0;
    if (!anyVisible) return;  // blended or added at opacity 0, no pixel changes
  }
  SDL_Texture* texture = nullptr;
  if (t.texture != nullptr) {
    SdlTextureHandle* handle = handleFor(t.texture);
    if (handle == nullptr) return;
    texture = textureOf(handle, t.texture);
    if (texture == nullptr) return;
  }
  const AffineTransform m = view_ * t.transform;
  triangleVertices_.resize(static_cast<std::size_t>(t.vertexCount));
  for (int i = 0; i < t.vertexCount; ++i) {
    const TexturedVertex& v = t.vertices[i];
    const Vec2 p = m.apply(v.position);
    if (!drawable(p)) {
      logOnce(9, "a triangle list beyond the drawable range was not drawn");
      return;
    }
    // Sampling stays within the texture: fractions beyond it take its edge.
    const float u = std::min(1.f, std::max(0.f, v.uv.x)), w = std::min(1.f, std::max(0.f, v.uv.y));
    triangleVertices_[static_cast<std::size_t>(i)] =
        SDL_Vertex{{p.x, p.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {u, w}};
  }
  // Pairs of triangles that make a textured parallelogram in one colour, its picture running along
  // its sides (a region, a mesh cell at rest), go as quads through the cheaper copies above; the
  // rest in runs through SDL_RenderGeometry, all in the list's order.
  pendingIndices_.clear();
  auto flush = [&]() {
    if (pendingIndices_.empty()) return;
    countDraw(texture);
    ++paths_.triangleLists;
    if (texture != nullptr) {
      SDL_SetTextureBlendMode(texture, sdlBlend(t.blend));
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(t.blend));
    }
    runDirect();
    if (SDL_RenderGeometry(renderer_, texture, triangleVertices_.data(), t.vertexCount,
                           pendingIndices_.data(), static_cast<int>(pendingIndices_.size())) != 0)
      logOnce(3, "SDL_RenderGeometry failed");
    pendingIndices_.clear();
  };
  int k = 0;
  while (k < t.indexCount) {
    Quad quad;
    if (k + 6 <= t.indexCount && texture != nullptr && quadOfTriangles(t, k, quad)) {
      flush();
      ++paths_.trianglesAsQuads;
      drawQuad(quad);
      k += 6;
      continue;
    }
    pendingIndices_.insert(pendingIndices_.end(), t.indices + k, t.indices + k + 3);
    k += 3;
  }
  flush();
}

bool SdlRenderer::quadOfTriangles(const Triangles& t, int k, Quad& quad) const {
  const int* ix = t.indices + k;
  const int a = ix[0], b = ix[1], c = ix[2], d = ix[5];
  if (ix[3] != a || ix[4] != c || a == b || a == c || a == d || b == c || b == d || c == d) return false;
  const TexturedVertex& va = t.vertices[a];
  const TexturedVertex* corners[4] = {&va, &t.vertices[b], &t.vertices[c], &t.vertices[d]};
  for (const TexturedVertex* v : corners) {
    if (v->color != va.color) return false;
    if (v->uv.x < 0 || v->uv.x > 1 || v->uv.y < 0 || v->uv.y > 1) return false;
  }
  // b and d are the neighbours of a, c the far corner: a parallelogram in place and in the texture.
  const Vec2 e1 = corners[1]->position - va.position, e2 = corners[3]->position - va.position;
  const Vec2 far = corners[2]->position - (va.position + e1 + e2);
  if (far.length() > 1e-3f * (e1.length() + e2.length())) return false;
  const Vec2 t1 = corners[1]->uv - va.uv, t2 = corners[3]->uv - va.uv;
  const Vec2 tfar = corners[2]->uv - (va.uv + t1 + t2);
  constexpr float kUv = 1e-6f;
  if (std::fabs(tfar.x) > kUv || std::fabs(tfar.y) > kUv) return false;
  // Each side runs along one texture axis.
  const bool alongU =
      std::fabs(t1.y) <= kUv && std::fabs(t2.x) <= kUv && std::fabs(t1.x) > kUv && std::fabs(t2.y) > kUv;
  const bool alongV =
      std::fabs(t1.x) <= kUv && std::fabs(t2.y) <= kUv && std::fabs(t1.y) > kUv && std::fabs(t2.x) > kUv;
  if (!alongU && !alongV) return false;
  // The corners at the texture's top-left, top-right and bottom-left of the shown rectangle.
  float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
  for (const TexturedVertex* v : corners) {
    u0 = std::min(u0, v->uv.x), u1 = std::max(u1, v->uv.x);
    v0 = std::min(v0, v->uv.y), v1 = std::max(v1, v->uv.y);
  }
  auto cornerAt = [&](float u, float v) {
    const TexturedVertex* best = corners[0];
    float bestDistance = 1e30f;
    for (const TexturedVertex* c : corners) {
      const float dist = std::fabs(c->uv.x - u) + std::fabs(c->uv.y - v);
      if (dist < bestDistance) bestDistance = dist, best = c;
    }
    return best->position;
  };
  const Vec2 o = cornerAt(u0, v0);
  const Vec2 across = cornerAt(u1, v0) - o, down = cornerAt(u0, v1) - o;
  const float texW = static_cast<float>(t.texture->getPixelsWide()),
              texH = static_cast<float>(t.texture->getPixelsHigh());
  quad.texture = t.texture;
  quad.source = Rect(u0 * texW, v0 * texH, (u1 - u0) * texW, (v1 - v0) * texH);
  quad.size = Size(1, 1);
  // Node (0, 1), the quad's top-left, lands on o; x runs across, y runs up against `down`.
  quad.transform =
      t.transform * AffineTransform::make(across.x, across.y, -down.x, -down.y, o.x + down.x, o.y + down.y);
  quad.color = va.color;
  quad.blend = t.blend;
  quad.repeat = false;
  return true;
}

bool SdlRenderer::drawTurned(SdlTextureHandle* handle, const Quad& quad, const Rect& source, const Vec2& o,
                             const Vec2& u, const Vec2& v) {
  if (boundTarget_ != nullptr || handle->linear || (quad.blend == BlendMode::Additive && !addsAsSdl_))
    return false;
  const Image& image = quad.texture->getImage();
  constexpr float e = 1e-3f;
  if (source.getMinX() < -e || source.getMinY() < -e || source.getMaxX() > image.width() + e ||
      source.getMaxY() > image.height() + e)
    return false;
  countDraw(handle);
  ++paths_.direct;
  ++paths_.turned;
  SDL_Rect area;
  if (!directCut(SDL_Rect{0, 0, direct_->w, direct_->h}, area)) return true;
  const TexturedParallelogram::Picture picture{image.pixels().data(), image.width(), image.height(), source,
                                               handle->hardEdged};
  const TexturedParallelogram::Target target{static_cast<std::uint8_t*>(direct_->pixels),
                                             direct_->pitch,
                                             area.x,
                                             area.y,
                                             area.x + area.w,
                                             area.y + area.h};
  const TexturedParallelogram shape(picture, o, u, v, quad.color, quad.blend, target);
  if (shape.firstRow() >= shape.endRow()) return true;
  SDL_RenderFlush(renderer_);
  keepUntilRun(quad.texture, handle);
  queueRows(SDL_Rect{area.x, shape.firstRow(), area.w, shape.endRow() - shape.firstRow()},
            [shape](int y0, int y1, std::vector<std::uint32_t>& scratch) { shape.rows(y0, y1, scratch); });
  return true;
}

// --- Clips ---

void SdlRenderer::pushClip(const Rect& designRect) {
  const Rect box = view_.apply(designRect);
  PixelClip clip;
  int x0 = int(std::lround(box.getMinX())), y0 = int(std::lround(box.getMinY()));
  int x1 = int(std::lround(box.getMaxX())), y1 = int(std::lround(box.getMaxY()));
  if (!clips_.empty()) {
    const PixelClip& below = clips_.back();
    x0 = std::max(x0, below.rect.x), y0 = std::max(y0, below.rect.y);
    x1 = std::min(x1, below.rect.x + below.rect.w), y1 = std::min(y1, below.rect.y + below.rect.h);
    clip.empty = below.empty;
  }
  clip.empty = clip.empty || x1 <= x0 || y1 <= y0;
  clip.rect = clip.empty ? SDL_Rect{x0, y0, 0, 0} : SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  clips_.push_back(clip);
  applyClip();
}

void SdlRenderer::popClip() {
  if (clips_.empty()) {
    if (!(logged_ & (1u << 4))) {
      logged_ |= 1u << 4;
      logError("SdlRenderer: popClip without a clip; ignored");
    }
    return;
  }
  clips_.pop_back();
  applyClip();
}

void SdlRenderer::applyClip() {
  if (renderer_ == nullptr) return;
  // An empty clip is honoured by drawQuad skipping; SDL keeps the last real one meanwhile.
  if (clips_.empty())
    SDL_RenderSetClipRect(renderer_, nullptr);
  else if (!clips_.back().empty)
    SDL_RenderSetClipRect(renderer_, &clips_.back().rect);
}

// --- Targets ---

std::unique_ptr<RenderTarget> SdlRenderer::createTarget(int width, int height) {
  if (renderer_ == nullptr || width <= 0 || height <= 0) {
    logError("SdlRenderer: render target %dx%d refused", width, height);
    return nullptr;
  }
  if (!SDL_RenderTargetSupported(renderer_)) {
    logOnce(5, "render targets are not supported by this renderer");
    return nullptr;
  }
  runDirect();
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (t == nullptr) {
    logError("SdlRenderer: render target %dx%d failed: %s", width, height, SDL_GetError());
    return nullptr;
  }
  return std::make_unique<SdlRenderTarget>(this, t, width, height, alive_);
}

bool SdlRenderer::bindTarget(RenderTarget* target, Color4B clear) {
  if (renderer_ == nullptr) return false;
  runDirect();
  if (target == nullptr) {
    if (boundTarget_ == nullptr) return true;
    SDL_SetRenderTarget(renderer_, nullptr);
    boundTarget_ = nullptr;
    boundW_ = frameW_, boundH_ = frameH_;
    clips_ = frameClips_;
    frameClips_.clear();
    applyClip();
    return true;
  }
  auto* t = dynamic_cast<SdlRenderTarget*>(target);
  if (t == nullptr || !t->belongsTo(this)) {
    logError("SdlRenderer: bindTarget with a target of another renderer refused");
    return false;
  }
  if (SDL_SetRenderTarget(renderer_, t->texture) != 0) {
    logError("SdlRenderer: bindTarget failed: %s", SDL_GetError());
    return false;
  }
  if (boundTarget_ == nullptr) frameClips_ = clips_;
  boundTarget_ = t->texture;
  boundW_ = t->w, boundH_ = t->h;
  clips_.clear();
  applyClip();
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer_);
  return true;
}

bool SdlRenderer::readCurrent(Image& out) {
  runDirect();
  Image image(boundW_, boundH_);
  if (image.empty()) return false;
  // Clipping does not limit reading, but the viewport does; it is the whole surface here.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels().data(), boundW_ * 4) !=
      0) {
    logOnce(6, "reading pixels failed");
    return false;
  }
  out = std::move(image);
  return true;
}

bool SdlRenderer::readTarget(RenderTarget* target, Image& out) {
  auto* t = dynamic_cast<SdlRenderTarget*>(target);
  if (renderer_ == nullptr || t == nullptr || !t->belongsTo(this)) {
    logError("SdlRenderer: readTarget with a target of another renderer refused");
    return false;
  }
  runDirect();
  SDL_Texture* previous = boundTarget_;
  const int pw = boundW_, ph = boundH_;
  if (previous != t->texture && SDL_SetRenderTarget(renderer_, t->texture) != 0) {
    logOnce(6, "reading pixels failed");
    return false;
  }
  boundW_ = t->w, boundH_ = t->h;
  const bool ok = readCurrent(out);
  boundW_ = pw, boundH_ = ph;
  if (previous != t->texture) {
    SDL_SetRenderTarget(renderer_, previous);
    applyClip();
  }
  return ok;
}

bool SdlRenderer::readFrame(Image& out) {
  if (renderer_ == nullptr) return false;
  if (keepFrame_ && !kept_.empty()) {
    out = kept_;
    return true;
  }
  if (options_.present) {
    logOnce(7, "readFrame in a window needs setKeepFrame(true) before the frame");
    return false;
  }
  if (boundTarget_ == nullptr) return readCurrent(out);
  runDirect();
  SDL_Texture* previous = boundTarget_;
  const int pw = boundW_, ph = boundH_;
  SDL_SetRenderTarget(renderer_, nullptr);
  boundW_ = frameW_, boundH_ = frameH_;
  const bool ok = readCurrent(out);
  boundW_ = pw, boundH_ = ph;
  SDL_SetRenderTarget(renderer_, previous);
  applyClip();
  return ok;
}

}  // namespace engine
