// XML property lists (dict, key, string, real, integer, true/false, array; date and data kept as
// their text) read into a plain value tree. A PlistValue owns its whole subtree by value; nothing
// is shared or reference counted. Dictionaries keep the order of the file; a repeated key keeps
// its last value in the place of its first. Every number held is finite: "nan", "inf" and
// numbers beyond a double are malformed. Containers nest at most kMaxDepth deep. Safe from any thread (no
// engine state is touched except FileUtils, which is itself thread-safe).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

class PlistValue {
 public:
  enum class Type { None, Boolean, Integer, Real, String, Date, Data, Array, Dictionary };
  using Entry = std::pair<std::string, PlistValue>;
  static constexpr int kMaxDepth = 64;

  // --- Making ---
  PlistValue() = default;
  static PlistValue boolean(bool v);
  static PlistValue integer(long long v);
  static PlistValue real(double v);
  static PlistValue string(std::string v, Type type = Type::String);  // String, Date or Data
  static PlistValue array();
  static PlistValue dictionary();

  // --- Kind ---
  Type type() const { return type_; }
  bool isNone() const { return type_ == Type::None; }
  bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real || type_ == Type::Boolean; }
  bool isDictionary() const { return type_ == Type::Dictionary; }
  bool isArray() const { return type_ == Type::Array; }

  // --- Reading as a scalar ---
  // Numbers and booleans convert into each other; a string converts when it is wholly a number
  // (or "true"/"false"/"yes"/"no" for asBool). Anything else gives the fallback. A number beyond
  // the asked type saturates at its limit; a fraction is cut toward zero.
  double asDouble(double fallback = 0) const;
  float asFloat(float fallback = 0) const;
  long long asInteger(long long fallback = 0) const;
  int asInt(int fallback = 0) const;
  bool asBool(bool fallback = false) const;
  // Text of a string, date or data; numbers and booleans written out; containers give "".
  std::string asString() const;

  // --- Containers ---
  const std::vector<PlistValue>& items() const { return items_; }  // of an array
  const std::vector<Entry>& entries() const { return entries_; }   // of a dictionary
  std::size_t size() const { return type_ == Type::Array ? items_.size() : entries_.size(); }
  // Null when this is not a dictionary or the key is absent.
  const PlistValue* find(const std::string& key) const;
  // Shorthands on a dictionary: the fallback when the key is absent or does not convert.
  double number(const std::string& key, double fallback = 0) const;
  std::string text(const std::string& key, const std::string& fallback = std::string()) const;
  void set(const std::string& key, PlistValue value);  // turns a None into a dictionary
  void append(PlistValue value);                       // turns a None into an array

  // A one-line description: "{key = value; ...}", "(a, b)", scalars as asString.
  std::string description() const;

 private:
  Type type_ = Type::None;
  bool bool_ = false;
  long long integer_ = 0;
  double real_ = 0;
  std::string text_;
  std::vector<PlistValue> items_;
  std::vector<Entry> entries_;
};

// Parses the XML text of a property list (a <plist> root holding one value, or a bare value).
// False with a reason in `error` on malformed XML, an unknown element, a number that is not
// finite or nesting beyond kMaxDepth; `out` is then None.
bool parsePropertyList(const std::string& xml, PlistValue& out, std::string& error);

// Reads a property list found through FileUtils. A missing or broken file is logged (with the
// name and the reason) and gives false.
bool readPropertyList(const std::string& fileName, PlistValue& out);

}  // namespace engine
