/*
 * Counts the steps between successive values of each colour channel in one histogram shared by all
 * three, then lists the bins in use as text.
 */
#include "graphics/ImageAnalysis.h"

#include "core/DibSurface.h"
#include "script/ErrorReport.h"

namespace qandor {

DifferenceCounts CountChannelDifferences(const DibSurface& picture) {
  DifferenceCounts counts{};
  int previous[3] = {0, 0, 0};
  const uint8_t* bits = picture.bits();
  const int stride = picture.stride;
  for (int row = 0; row < kAnalysisHeight; ++row) {
    const uint8_t* p = bits + static_cast<size_t>(row) * stride;
    for (int x = 0; x < kAnalysisWidth; ++x, p += 3) {
      for (int c = 0; c < 3; ++c) {
        // Shifts differences of -255..255 to bins 0..510: going from 200 to 190 is -10 and lands
        // in bin 245.
        ++counts[p[c] - previous[c] - kLowestDifference];
        previous[c] = p[c];
      }
    }
  }
  return counts;
}

std::string DifferenceReport(const std::string& sjisName, const DifferenceCounts& counts) {
  std::string text = Format("\"%s\" 解析結果\n", sjisName.c_str());
  for (int bin = 0; bin < kDifferenceBins; ++bin) {
    if (counts[bin] > 0) text += Format("%d = %u\n", bin + kLowestDifference, counts[bin]);
  }
  return text;
}

}  // namespace qandor
