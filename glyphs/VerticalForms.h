// The vertical alternates of a font: the glyph substitutions of the OpenType
// 'vrt2' feature (or 'vert' when the font has no 'vrt2'), read from the font's
// GSUB table. They turn, for example, the ideographic full stop, the long
// vowel mark and brackets into their forms for vertical text.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>

namespace qandor {

class VerticalForms {
 public:
  // Reads the single substitutions (also behind extension lookups) of the
  // font's vertical feature. Bytes that do not form a valid table are
  // ignored: whatever cannot be read gives no substitution.
  static VerticalForms FromGsub(std::span<const uint8_t> gsub);

  // The vertical form of `glyph`, or `glyph` itself when it has none.
  uint32_t Substitute(uint32_t glyph) const {
    auto it = map_.find(glyph);
    return it == map_.end() ? glyph : it->second;
  }
  size_t size() const { return map_.size(); }

 private:
  std::unordered_map<uint32_t, uint32_t> map_;
};

}  // namespace qandor
