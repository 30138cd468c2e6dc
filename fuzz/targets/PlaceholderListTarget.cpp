#include <cctype>
#include <string>

#include "FuzzTargets.h"
#include "engine/render/Image.h"
#include "engine/render/Placeholders.h"

namespace fuzz {

void placeholderList(const std::string& input) {
  constexpr const char* kTarget = "placeholder_list";
  engine::PlaceholderCatalogue catalogue;
  catalogue.parse(input, "fuzz");
  check(catalogue.size() <= engine::PlaceholderCatalogue::kMaxNames, kTarget, "too many names");

  // The first word, when it is a plain listed name, gets its picture (a quarter scale keeps the
  // run fast; the pixel cap still applies).
  std::size_t start = 0;
  while (start < input.size() && std::isspace(static_cast<unsigned char>(input[start]))) ++start;
  std::size_t end = start;
  while (end < input.size() && !std::isspace(static_cast<unsigned char>(input[end]))) ++end;
  engine::Size points;
  if (!catalogue.find(input.substr(start, end - start), points)) return;
  check(points.width > 0 && points.width <= engine::PlaceholderCatalogue::kMaxSide && points.height > 0 &&
            points.height <= engine::PlaceholderCatalogue::kMaxSide,
        kTarget, "a size beyond the catalogue's limits");
  const engine::Image image = engine::makePlaceholderImage(input.substr(start, end - start), points, 0.25f);
  check(image.width() >= 1 && image.width() <= engine::kMaxPlaceholderPixels && image.height() >= 1 &&
            image.height() <= engine::kMaxPlaceholderPixels,
        kTarget, "a picture beyond the pixel limits");
}

}  // namespace fuzz
