// Points, sizes, rectangles and 2D affine transforms in design space (points, origin bottom-left,
// y up). Rectangle tests include their edges.
#pragma once

#include <cmath>

namespace engine {

// A plain value pair, zero by default, used both for positions and for offsets between them.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
  Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(const Vec2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Exact float comparison: a position reached through rounding can differ in its last bit and
  // count as unequal, and a NaN coordinate makes a vector unequal even to itself. Use fuzzyEquals
  // for computed values.
  bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vec2& o) const { return !(*this == o); }
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(const Vec2& o) const { return (*this - o).length(); }
  float dot(const Vec2& o) const { return x * o.x + y * o.y; }
  // The tolerance applies to each axis separately, so it is a square and not a circle: with eps 1,
  // (0, 0) and (1, 1) match although they are about 1.41 apart.
  bool fuzzyEquals(const Vec2& o, float eps) const {
    return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
  }
};
using Point = Vec2;

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  bool operator!=(const Size& o) const { return !(*this == o); }
  Size operator*(float s) const { return {width * s, height * s}; }
  Size operator/(float s) const { return {width / s, height / s}; }
};

// The minimum corner is the origin as stored; nothing normalises a negative size, and with one
// containsPoint is false for every point.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  float getMinX() const { return origin.x; }
  float getMaxX() const { return origin.x + size.width; }
  float getMidX() const { return origin.x + size.width / 2; }
  float getMinY() const { return origin.y; }
  float getMaxY() const { return origin.y + size.height; }
  float getMidY() const { return origin.y + size.height / 2; }
  // Two rectangles sharing an edge both contain the points on it, and a zero-size rectangle still
  // contains its own origin.
  bool containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // Looks for a gap on either axis and negates the result. Touching counts: x ranges 0..10 and
  // 10..20 intersect, since 10 < 10 is false.
  bool intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  Rect unionWithRect(const Rect& r) const;
  bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
  bool operator==(const Rect& r) const { return equals(r); }
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
  // The defaults form the identity, which identity() relies on when it returns {}.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static AffineTransform identity() { return {}; }
  static AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
    AffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
  }
  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out tx and ty, because an offset or direction must not change when the space is moved.
  Vec2 applyVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The axis-aligned box of the transformed rectangle.
  Rect apply(const Rect& r) const;
  // this after other: (this * other)(p) == this(other(p)).
  // Inline: the scene walk multiplies several times per node.
  AffineTransform operator*(const AffineTransform& o) const {
    // The other's translation goes through this matrix first: scale 2 times a move by (3, 0) gives
    // tx = 2 * 3 = 6, so x = 1 maps to 8, the same as 2 * (1 + 3).
    return make(a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty);
  }
  AffineTransform inverse() const;
  AffineTransform translated(float x, float y) const {
    // Equals this * a translation, so the move is in local units: under scale 2, translated(5, 0)
    // adds 10 to tx.
    return make(a, b, c, d, a * x + c * y + tx, b * x + d * y + ty);
  }
  AffineTransform rotated(float radians) const;
  AffineTransform scaled(float sx, float sy) const;
  // Exact test, so a matrix that is the identity only up to rounding returns false.
  bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
};

}  // namespace engine
