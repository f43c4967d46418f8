// Reading vertical forms from a font's GSUB table: both formats, vrt2 before vert, damaged tables.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "glyphs/VerticalForms.h"
#include "platform/Bytes.h"

namespace qandor {
namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Coverage format 1 is a count followed by the glyph numbers, which the font format wants in
// rising order. A glyph's place in the list is its coverage index.
Bytes CoverageList(const std::vector<unsigned>& glyphs) {
  Bytes b;
  AppendBe16(b, 1);
  AppendBe16(b, static_cast<unsigned>(glyphs.size()));
  for (unsigned g : glyphs) AppendBe16(b, g);
  return b;
}

// Coverage format 2 with a single range, both ends included. The closing 0 is the index of the
// first glyph, so in 20 to 22 glyph 21 has index 1.
Bytes CoverageRange(unsigned first, unsigned last) {
  Bytes b;
  AppendBe16(b, 2);
  AppendBe16(b, 1);
  AppendBe16(b, first);
  AppendBe16(b, last);
  AppendBe16(b, 0);
  return b;
}

// The coverage follows three 16-bit fields, hence the offset 6. The delta is added modulo 65536:
// -1 is stored as 0xFFFF, and 40 + 65535 wraps to 39.
Bytes DeltaSubtable(int delta, const Bytes& coverage) {
  Bytes b;
  AppendBe16(b, 1);
  AppendBe16(b, 6);
  AppendBe16(b, static_cast<uint16_t>(delta));
  Append(b, coverage);
  return b;
}

// The coverage index picks the substitute from the list. The coverage starts behind three fields
// and the list, at 6 + 2 x 3 = 12 for three substitutes.
Bytes ListSubtable(const std::vector<unsigned>& substitutes, const Bytes& coverage) {
  Bytes b;
  AppendBe16(b, 2);
  AppendBe16(b, static_cast<unsigned>(6 + 2 * substitutes.size()));
  AppendBe16(b, static_cast<unsigned>(substitutes.size()));
  for (unsigned g : substitutes) AppendBe16(b, g);
  Append(b, coverage);
  return b;
}

// One lookup with no flags and one subtable, which starts behind the four 16-bit fields at 8.
Bytes Lookup(unsigned type, const Bytes& subtable) {
  Bytes b;
  AppendBe16(b, type);
  AppendBe16(b, 0);
  AppendBe16(b, 1);
  AppendBe16(b, 8);
  Append(b, subtable);
  return b;
}

// Lookup type 7 wraps another subtable, here of type 1, behind a 32-bit offset. That offset is 8,
// the two 16-bit fields plus its own four bytes.
Bytes Extension(const Bytes& single) {
  Bytes b;
  AppendBe16(b, 1);
  AppendBe16(b, 1);
  AppendBe32(b, 8);
  Append(b, single);
  return Lookup(7, b);
}

// The tag must have four characters, since Gsub counts six bytes for each record: the tag and a
// 16-bit offset.
struct Feature {
  std::string tag;
  std::vector<unsigned> lookups;
};

// Offsets inside the feature list and the lookup list count from the start of their own list. The
// bodies are therefore gathered apart, and each offset is the size of the records plus the bodies
// so far. With one feature its table starts at 2 + 6 = 8.
Bytes Gsub(const std::vector<Feature>& features, const std::vector<Bytes>& lookups) {
  Bytes featureList;
  AppendBe16(featureList, static_cast<unsigned>(features.size()));
  Bytes tables;
  size_t tablesStart = 2 + 6 * features.size();
  for (const Feature& f : features) {
    for (char c : f.tag) featureList.push_back(static_cast<uint8_t>(c));
    AppendBe16(featureList, static_cast<unsigned>(tablesStart + tables.size()));
    AppendBe16(tables, 0);
    AppendBe16(tables, static_cast<unsigned>(f.lookups.size()));
    for (unsigned l : f.lookups) AppendBe16(tables, l);
  }
  Append(featureList, tables);
  Bytes lookupList;
  AppendBe16(lookupList, static_cast<unsigned>(lookups.size()));
  Bytes bodies;
  size_t bodiesStart = 2 + 2 * lookups.size();
  for (const Bytes& l : lookups) {
    AppendBe16(lookupList, static_cast<unsigned>(bodiesStart + bodies.size()));
    Append(bodies, l);
  }
  Append(lookupList, bodies);
  Bytes gsub;
  AppendBe16(gsub, 1);
  AppendBe16(gsub, 0);
  AppendBe16(gsub, 10);  // script list: empty
  AppendBe16(gsub, 12);  // feature list
  AppendBe16(gsub, static_cast<unsigned>(12 + featureList.size()));
  // The header ends after five fields, at byte 10. This zero is the script count, which puts the
  // feature list at 12.
  AppendBe16(gsub, 0);
  Append(gsub, featureList);
  Append(gsub, lookupList);
  return gsub;
}

TEST(VerticalForms, ReadsBothSingleSubstitutionFormats) {
  Bytes gsub = Gsub({{"vert", {0, 1, 2}}}, {Lookup(1, DeltaSubtable(5, CoverageList({10, 11}))),
                                            Lookup(1, ListSubtable({100, 101, 102}, CoverageRange(20, 22))),
                                            Extension(DeltaSubtable(-1, CoverageList({40})))});
  // Glyph 12 is in no coverage and must come back unchanged. Glyph 21 has index 1 in its range and
  // so becomes 101.
  VerticalForms forms = VerticalForms::FromGsub(gsub);
  EXPECT_EQ(forms.Substitute(10), 15u);
  EXPECT_EQ(forms.Substitute(11), 16u);
  EXPECT_EQ(forms.Substitute(12), 12u);
  EXPECT_EQ(forms.Substitute(21), 101u);
  EXPECT_EQ(forms.Substitute(22), 102u);
  EXPECT_EQ(forms.Substitute(40), 39u);
}

TEST(VerticalForms, PrefersVrt2AndIgnoresOtherFeatures) {
  // The first two lookups cover the same glyph with different deltas, so the result tells which
  // was used: 11 for vert, 12 for vrt2, and 13 if both ran in turn.
  std::vector<Bytes> lookups = {Lookup(1, DeltaSubtable(1, CoverageList({10}))),
                                Lookup(1, DeltaSubtable(2, CoverageList({10}))),
                                Lookup(1, DeltaSubtable(3, CoverageList({50})))};
  VerticalForms both = VerticalForms::FromGsub(Gsub({{"vert", {0}}, {"vrt2", {1}}, {"liga", {2}}}, lookups));
  EXPECT_EQ(both.Substitute(10), 12u);
  EXPECT_EQ(both.Substitute(50), 50u);
  VerticalForms vertOnly = VerticalForms::FromGsub(Gsub({{"vert", {0}}, {"liga", {2}}}, lookups));
  EXPECT_EQ(vertOnly.Substitute(10), 11u);
  VerticalForms none = VerticalForms::FromGsub(Gsub({{"liga", {2}}}, lookups));
  EXPECT_EQ(none.size(), 0u);
}

TEST(VerticalForms, TruncatedTablesGiveOnlyTrueSubstitutions) {
  Bytes gsub = Gsub({{"vert", {0, 1}}}, {Lookup(1, DeltaSubtable(5, CoverageList({10, 11, 12}))),
                                         Lookup(1, ListSubtable({100, 101}, CoverageRange(20, 21)))});
  std::map<uint32_t, uint32_t> full = {{10, 15}, {11, 16}, {12, 17}, {20, 100}, {21, 101}};
  // Each cut may lose substitutions but never invent one. A glyph that stays itself passes, and
  // any other result must match the full table.
  for (size_t length = 0; length < gsub.size(); ++length) {
    VerticalForms forms = VerticalForms::FromGsub(std::span(gsub.data(), length));
    for (uint32_t g = 0; g < 200; ++g) {
      uint32_t to = forms.Substitute(g);
      if (to == g) continue;
      ASSERT_TRUE(full.count(g)) << "length " << length << " glyph " << g;
      EXPECT_EQ(to, full[g]) << "length " << length;
    }
  }
  EXPECT_EQ(VerticalForms::FromGsub(gsub).size(), full.size());
}

TEST(VerticalForms, HugeRangesEndQuickly) {
  Bytes sub;
  AppendBe16(sub, 1);
  AppendBe16(sub, 6);
  AppendBe16(sub, 1);
  AppendBe16(sub, 2);  // coverage format 2 with 30000 ranges over every glyph
  AppendBe16(sub, 30000);
  // Walking each range glyph by glyph would take 30000 x 65536 steps, almost two billion. Glyph
  // numbers have 16 bits, so no more than 65536 different entries can result.
  for (int i = 0; i < 30000; ++i) {
    AppendBe16(sub, 0);
    AppendBe16(sub, 0xFFFF);
    AppendBe16(sub, 0);
  }
  VerticalForms forms = VerticalForms::FromGsub(Gsub({{"vert", {0}}}, {Lookup(1, sub)}));
  EXPECT_LE(forms.size(), 65536u);
}

}  // namespace
}  // namespace qandor
