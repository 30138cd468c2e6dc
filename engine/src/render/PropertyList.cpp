/*
 * Turns property list XML into a tree of PlistValue nodes and reads typed values back out of it.
 * readPropertyList loads the bytes and hands them to parsePropertyList, which lets pugixml build
 * the document and then walks it with the recursive parseNode. A type tag in each PlistValue
 * decides which of its fields counts, and the scalar readers convert between types or return the
 * caller's fallback. Parse errors travel up as text in the error parameter, and readPropertyList
 * logs them with the file name.
 */
#include "engine/render/PropertyList.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The whole trimmed text has to be one finite number: "1.5" passes, "1.5px" fails because strtod
// stops before the end, and "inf" fails on isfinite. On failure out keeps what the caller put
// there.
bool parseReal(const std::string& raw, double& out) {
  std::string s = trimmed(raw);
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod never clears errno, so a stale ERANGE from an earlier call would refuse a good number.
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (errno == ERANGE || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// The base is fixed at 10, so "010" gives 10 rather than an octal 8, and "0x10" is refused because
// strtoll stops at the x.
bool parseInteger(const std::string& raw, long long& out) {
  std::string s = trimmed(raw);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno == ERANGE || end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

// Beyond the range of long long, a cast would be undefined.
long long saturated(double v) {
  // As a double this constant rounds up to 2^63, one past LLONG_MAX. The test must be >=, since
  // with > the value 2^63 itself would reach the cast.
  if (v >= 9223372036854775807.0) return LLONG_MAX;
  if (v <= -9223372036854775808.0) return LLONG_MIN;
  return static_cast<long long>(v);
}

// Seventeen digits bring back any finite double exactly, so buf is the fallback when no shorter
// form does. For 1234567, six digits give 1.23457e+06, which reads back as 1234570, and seven give
// 1234567, which is returned.
std::string formatReal(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  // Prefer the shortest text that reads back the same.
  for (int precision = 6; precision < 17; ++precision) {
    char shorter[64];
    std::snprintf(shorter, sizeof shorter, "%.*g", precision, v);
    if (std::strtod(shorter, nullptr) == v) return shorter;
  }
  return buf;
}

// depth is the number of containers around this node, 0 for the root. On failure out may already
// hold part of a container, so a caller must not use it.
bool parseNode(const pugi::xml_node& node, int depth, PlistValue& out, std::string& error) {
  const std::string name = node.name();
  // Only containers recurse, so checking them here bounds the stack use, while a scalar at the
  // deepest level still passes.
  if ((name == "dict" || name == "array") && depth >= PlistValue::kMaxDepth) {
    error = "nested deeper than " + std::to_string(PlistValue::kMaxDepth) + " containers";
    return false;
  }
  // child_value is an empty string when the element has no text, so an empty string element is
  // valid while an empty real or integer ends as an error.
  const std::string body = node.child_value();
  if (name == "dict") {
    out = PlistValue::dictionary();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (std::strcmp(child.name(), "key") != 0) {
        error = std::string("expected <key> in <dict>, found <") + child.name() + ">";
        return false;
      }
      std::string key = child.child_value();
      // Keys and values are siblings in the XML, so the value is the next element after its key.
      pugi::xml_node valueNode = child.next_sibling();
      while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
      if (!valueNode) {
        error = "key \"" + key + "\" has no value";
        return false;
      }
      PlistValue value;
      if (!parseNode(valueNode, depth + 1, value, error)) return false;
      // A key that occurs twice keeps its first position but takes the later value.
      out.set(key, std::move(value));
      // Stepping onto the value lets the loop's next_sibling move on to the following key;
      // otherwise the value would be examined as a key and refused.
      child = valueNode;
    }
    return true;
  }
  if (name == "array") {
    out = PlistValue::array();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      PlistValue value;
      if (!parseNode(child, depth + 1, value, error)) return false;
      out.append(std::move(value));
    }
    return true;
  }
  if (name == "string") {
    out = PlistValue::string(body);
    return true;
  }
  if (name == "real") {
    double v = 0;
    if (!parseReal(body, v)) {
      error = "bad <real> \"" + body + "\"";
      return false;
    }
    out = PlistValue::real(v);
    return true;
  }
  if (name == "integer") {
    long long v = 0;
    if (!parseInteger(body, v)) {
      // Some writers put a fraction into an integer; keep it as a number rather than refuse.
      double d = 0;
      // Whole numbers too large for long long also arrive here: 99999999999999999999 becomes a
      // Real of about 1e20.
      if (!parseReal(body, d)) {
        error = "bad <integer> \"" + body + "\"";
        return false;
      }
      out = PlistValue::real(d);
      return true;
    }
    out = PlistValue::integer(v);
    return true;
  }
  if (name == "true" || name == "false") {
    out = PlistValue::boolean(name == "true");
    return true;
  }
  if (name == "date") {
    // Dates and data stay as text under their own type tag. Only the outer whitespace goes, and
    // nothing is decoded or checked.
    out = PlistValue::string(trimmed(body), PlistValue::Type::Date);
    return true;
  }
  if (name == "data") {
    out = PlistValue::string(trimmed(body), PlistValue::Type::Data);
    return true;
  }
  error = "unknown element <" + name + ">";
  return false;
}

}  // namespace

// --- Making ---

PlistValue PlistValue::boolean(bool v) {
  PlistValue p;
  p.type_ = Type::Boolean;
  p.bool_ = v;
  return p;
}

PlistValue PlistValue::integer(long long v) {
  PlistValue p;
  p.type_ = Type::Integer;
  p.integer_ = v;
  return p;
}

PlistValue PlistValue::real(double v) {
  PlistValue p;
  p.type_ = Type::Real;
  p.real_ = v;
  return p;
}

// Date and Data are the only other tags accepted. Any other type becomes String, so a text can't
// be tagged as a number or a container.
PlistValue PlistValue::string(std::string v, Type type) {
  PlistValue p;
  p.type_ = (type == Type::Date || type == Type::Data) ? type : Type::String;
  p.text_ = std::move(v);
  return p;
}

PlistValue PlistValue::array() {
  PlistValue p;
  p.type_ = Type::Array;
  return p;
}

PlistValue PlistValue::dictionary() {
  PlistValue p;
  p.type_ = Type::Dictionary;
  return p;
}

// --- Scalars ---

double PlistValue::asDouble(double fallback) const {
  // Dates, data and containers have no numeric reading and give the fallback, as does a string
  // that is not wholly a number.
  switch (type_) {
    case Type::Boolean:
      return bool_ ? 1 : 0;
    case Type::Integer:
      return static_cast<double>(integer_);
    case Type::Real:
      return real_;
    case Type::String: {
      double v = 0;
      return parseReal(text_, v) ? v : fallback;
    }
    default:
      return fallback;
  }
}

// Reals lose their fraction toward zero, so 2.9 gives 2 and -2.9 gives -2, and values out of range
// stop at the nearest limit.
long long PlistValue::asInteger(long long fallback) const {
  switch (type_) {
    case Type::Boolean:
      return bool_ ? 1 : 0;
    case Type::Integer:
      return integer_;
    case Type::Real:
      return saturated(real_);
    case Type::String: {
      long long v = 0;
      // The integer reading comes first to keep every digit: 9007199254740993 would come back from
      // a double as 9007199254740992.
      if (parseInteger(text_, v)) return v;
      double d = 0;
      return parseReal(text_, d) ? saturated(d) : fallback;
    }
    default:
      return fallback;
  }
}

bool PlistValue::asBool(bool fallback) const {
  switch (type_) {
    case Type::Boolean:
      return bool_;
    case Type::Integer:
      return integer_ != 0;
    case Type::Real:
      return real_ != 0;
    case Type::String: {
      std::string s = trimmed(text_);
      // The words match exactly, including case. "True" is no match and no number, so it gives the
      // fallback, while "1" and "0" are settled by the numeric reading below.
      if (s == "true" || s == "YES" || s == "yes") return true;
      if (s == "false" || s == "NO" || s == "no") return false;
      double v = 0;
      return parseReal(s, v) ? v != 0 : fallback;
    }
    default:
      return fallback;
  }
}

// Containers give an empty string here; description is the method that writes out their contents.
std::string PlistValue::asString() const {
  switch (type_) {
    case Type::Boolean:
      return bool_ ? "true" : "false";
    case Type::Integer:
      return std::to_string(integer_);
    case Type::Real:
      return formatReal(real_);
    case Type::String:
    case Type::Date:
    case Type::Data:
      return text_;
    default:
      return std::string();
  }
}

float PlistValue::asFloat(float fallback) const {
  // Converting a double beyond float's range is undefined, so the value is clamped first: 1e300
  // becomes FLT_MAX.
  const double v = asDouble(fallback);
  return static_cast<float>(
      std::max(-static_cast<double>(FLT_MAX), std::min(v, static_cast<double>(FLT_MAX))));
}

// Clamps instead of wrapping, so 3000000000 gives 2147483647.
int PlistValue::asInt(int fallback) const {
  const long long v = asInteger(fallback);
  return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(v, INT_MAX)));
}

// --- Containers ---

const PlistValue* PlistValue::find(const std::string& key) const {
  // Asking a value that is not a dictionary looks the same to the caller as a missing key. The
  // pointer returned below refers into this dictionary and must not outlive it.
  if (type_ != Type::Dictionary) return nullptr;
  for (const Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

double PlistValue::number(const std::string& key, double fallback) const {
  const PlistValue* v = find(key);
  return v ? v->asDouble(fallback) : fallback;
}

// A container under the key gives the fallback, but an empty string that is present is returned as
// it is.
std::string PlistValue::text(const std::string& key, const std::string& fallback) const {
  const PlistValue* v = find(key);
  return v && !v->isArray() && !v->isDictionary() ? v->asString() : fallback;
}

// An untyped value turns into a dictionary on its first set; on any other type the call changes
// nothing and drops the value.
void PlistValue::set(const std::string& key, PlistValue value) {
  if (type_ == Type::None) type_ = Type::Dictionary;
  if (type_ != Type::Dictionary) return;
  for (Entry& e : entries_) {
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(key, std::move(value));
}

void PlistValue::append(PlistValue value) {
  // As in set, an untyped value takes its type from the first use, and a value of another type
  // ignores the call.
  if (type_ == Type::None) type_ = Type::Array;
  if (type_ != Type::Array) return;
  items_.push_back(std::move(value));
}

std::string PlistValue::description() const {
  if (type_ == Type::Dictionary) {
    std::string out = "{";
    for (const Entry& e : entries_) out += e.first + " = " + e.second.description() + "; ";
    // Each entry ends in "; " and this removes the last space, so a dictionary with a = 1 and b =
    // (2, 3) reads {a = 1; b = (2, 3);}.
    if (!entries_.empty()) out.pop_back();
    return out + "}";
  }
  if (type_ == Type::Array) {
    std::string out = "(";
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (i > 0) out += ", ";
      out += items_[i].description();
    }
    return out + ")";
  }
  return asString();
}

// --- Reading ---

bool parsePropertyList(const std::string& xml, PlistValue& out, std::string& error) {
  // Cleared before anything can fail, so a caller never sees an old tree after an error.
  out = PlistValue();
  pugi::xml_document doc;
  // No entity expansion beyond XML's own: the doctype line of a plist is skipped.
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default);
  if (!parsed) {
    error = std::string("XML error at offset ") + std::to_string(parsed.offset) + ": " + parsed.description();
    return false;
  }
  pugi::xml_node root = doc.document_element();
  if (!root) {
    error = "no root element";
    return false;
  }
  // The plist wrapper is optional: a document whose root is already a value element is read
  // directly. Inside a wrapper, the first element is the value and later ones are not looked at.
  if (std::strcmp(root.name(), "plist") == 0) {
    pugi::xml_node value = root.first_child();
    while (value && value.type() != pugi::node_element) value = value.next_sibling();
    if (!value) {
      error = "empty <plist>";
      return false;
    }
    root = value;
  }
  // Parsing goes into a local value, so a failure halfway leaves out empty rather than partly
  // filled.
  PlistValue result;
  if (!parseNode(root, 0, result, error)) return false;
  out = std::move(result);
  return true;
}

// On each failure the reason is logged, out is left empty and the result is false.
bool readPropertyList(const std::string& fileName, PlistValue& out) {
  out = PlistValue();
  FileUtils* files = FileUtils::getInstance();
  std::string path = files->fullPathForFilename(fileName);
  if (path.empty()) {
    logError("property list %s: file not found", fileName.c_str());
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!files->readData(path, bytes)) {
    logError("property list %s: cannot read %s", fileName.c_str(), path.c_str());
    return false;
  }
  std::string error;
  if (!parsePropertyList(std::string(bytes.begin(), bytes.end()), out, error)) {
    logError("property list %s: %s", fileName.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
