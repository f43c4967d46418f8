/*
 * Collects vertical glyph substitutions from a GSUB table into one map from glyph to glyph.
 * FromGsub chooses the lookups of the vertical feature, ReadLookup finds their single-substitution
 * subtables, and ReadSingleSubstitution walks each coverage table to fill the map. They share one
 * TableReader, whose failure mark is never cleared: after a read outside the table the loops stop,
 * and the pairs found so far are kept.
 */
#include "glyphs/VerticalForms.h"

#include <string_view>
#include <vector>

#include "platform/Bytes.h"

namespace qandor {
namespace {

// Big-endian reads that give 0 past the end, with a failure mark, so a
// damaged table can never make the parser read outside it.
class TableReader {
 public:
  explicit TableReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint16_t U16(size_t at) {
    // Testing `at` against the size first keeps the subtraction from wrapping, and `at + 2` is
    // never formed, so a huge offset cannot overflow into range.
    if (at > bytes_.size() || bytes_.size() - at < 2) return Fail();
    return ReadBe16(&bytes_[at]);
  }
  uint32_t U32(size_t at) {
    if (at > bytes_.size() || bytes_.size() - at < 4) return Fail();
    return ReadBe32(&bytes_[at]);
  }
  bool ok() const { return ok_; }
  // Counts one visited glyph; a table may name each of the 65536 glyph ids
  // only so often before the rest is ignored, so huge ranges cannot hang.
  bool Spend() {
    if (budget_ == 0) ok_ = false;
    else --budget_;
    return ok_;
  }

 private:
  uint16_t Fail() {
    ok_ = false;
    // The 0 lets callers make several reads in a row and test ok() once, before they use the
    // values.
    return 0;
  }
  std::span<const uint8_t> bytes_;
  bool ok_ = true;
  // 1048576 visits, 16 for each of 65536 glyph ids, shared by all lookups of one FromGsub call.
  uint32_t budget_ = 1u << 20;
};

using GlyphMap = std::unordered_map<uint32_t, uint32_t>;

// Calls visit(glyph, coverageIndex) for every glyph of a coverage table.
template <typename Visit>
void ForEachCovered(TableReader& r, size_t coverage, Visit visit) {
  uint16_t format = r.U16(coverage);
  uint16_t count = r.U16(coverage + 2);
  if (format == 1) {
    for (uint32_t i = 0; i < count && r.Spend(); ++i) {
      uint32_t g = r.U16(coverage + 4 + 2 * i);
      if (!r.ok()) return;
      visit(g, i);
    }
  } else if (format == 2) {
    for (uint32_t i = 0; i < count && r.ok(); ++i) {
      size_t rec = coverage + 4 + 6 * i;
      uint32_t start = r.U16(rec), end = r.U16(rec + 2), index = r.U16(rec + 4);
      if (!r.ok()) return;
      // `g` is wider than 16 bits, so a range ending at 65535 still terminates. A record with
      // start 10, end 12 and index 5 visits (10, 5), (11, 6) and (12, 7); start above end visits
      // nothing.
      for (uint32_t g = start; g <= end && r.Spend(); ++g) visit(g, index + (g - start));
    }
  }
}

void ReadSingleSubstitution(TableReader& r, size_t sub, GlyphMap& map) {
  uint16_t format = r.U16(sub);
  size_t coverage = sub + r.U16(sub + 2);
  if (!r.ok()) return;
  if (format == 1) {
    uint16_t delta = r.U16(sub + 4);
    if (!r.ok()) return;
    // The sum is cut to 16 bits, so a delta of 65535 maps glyph 10 to 9. emplace keeps an existing
    // entry, so the first substitution found for a glyph wins.
    ForEachCovered(r, coverage,
                   [&](uint32_t g, uint32_t) { map.emplace(g, static_cast<uint16_t>(g + delta)); });
  } else if (format == 2) {
    uint16_t count = r.U16(sub + 4);
    if (!r.ok()) return;
    ForEachCovered(r, coverage, [&](uint32_t g, uint32_t index) {
      // A coverage index without an entry in the substitute array is skipped and the walk goes on.
      if (index < count) {
        uint16_t to = r.U16(sub + 6 + 2 * index);
        if (r.ok()) map.emplace(g, to);
      }
    });
  }
}

void ReadLookup(TableReader& r, size_t lookup, GlyphMap& map) {
  uint16_t type = r.U16(lookup);
  uint16_t subCount = r.U16(lookup + 4);
  for (uint32_t s = 0; s < subCount && r.ok(); ++s) {
    size_t sub = lookup + r.U16(lookup + 6 + 2 * s);
    if (!r.ok()) return;
    if (type == 1) {
      ReadSingleSubstitution(r, sub, map);
    } else if (type == 7 && r.U16(sub) == 1 && r.U16(sub + 2) == 1) {
      // The 32-bit offset counts from the extension subtable, not from the lookup.
      ReadSingleSubstitution(r, sub + r.U32(sub + 4), map);  // extension to a single lookup
    }
  }
}

// Lookup indices of every feature record with the tag.
std::vector<uint16_t> FeatureLookups(TableReader& r, size_t featureList, std::string_view tag) {
  std::vector<uint16_t> lookups;
  uint16_t count = r.U16(featureList);
  for (uint32_t f = 0; f < count && r.ok(); ++f) {
    size_t rec = featureList + 2 + 6 * f;
    uint32_t recordTag = r.U32(rec);
    // The tag needs four ASCII characters: "vert" becomes 0x76657274.
    uint32_t wanted = static_cast<uint32_t>(tag[0]) << 24 | tag[1] << 16 | tag[2] << 8 | tag[3];
    if (recordTag != wanted) continue;
    size_t feature = featureList + r.U16(rec + 4);
    uint16_t indexCount = r.U16(feature + 2);
    for (uint32_t i = 0; i < indexCount; ++i) {
      uint16_t index = r.U16(feature + 4 + 2 * i);
      if (!r.ok()) break;
      lookups.push_back(index);
    }
  }
  return lookups;
}

}  // namespace

VerticalForms VerticalForms::FromGsub(std::span<const uint8_t> gsub) {
  VerticalForms forms;
  TableReader r(gsub);
  if (r.U16(0) != 1) return forms;  // major version
  size_t featureList = r.U16(6);
  size_t lookupList = r.U16(8);
  if (!r.ok()) return forms;
  std::vector<uint16_t> lookups = FeatureLookups(r, featureList, "vrt2");
  // This also applies when 'vrt2' exists but names no lookups.
  if (lookups.empty()) lookups = FeatureLookups(r, featureList, "vert");
  uint16_t lookupCount = r.U16(lookupList);
  std::vector<bool> done(lookupCount, false);
  for (uint16_t index : lookups) {
    if (!r.ok()) break;
    // Several feature records may name the same lookup; reading it once saves the visit budget.
    if (index >= lookupCount || done[index]) continue;
    done[index] = true;
    ReadLookup(r, lookupList + r.U16(lookupList + 2 + 2 * index), forms.map_);
  }
  return forms;
}

}  // namespace qandor
