// The picture analysis of `grptest`: how often each difference between
// neighbouring values of a colour channel occurs in a 640 x 480 picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qandor {

class DibSurface;

inline constexpr int kAnalysisWidth = 640;
inline constexpr int kAnalysisHeight = 480;
// Differences run from -255 to 256 (one bin more than a byte can reach, as
// the report format has always had); bin 0 holds -255.
inline constexpr int kDifferenceBins = 512;
inline constexpr int kLowestDifference = -255;

using DifferenceCounts = std::array<uint32_t, kDifferenceBins>;

// Walks the 24-bit, 640 x 480 `picture` in memory order and counts, for each
// channel, the difference of every value from the previous value of the same
// channel (0 before the first pixel; rows follow each other without a reset).
DifferenceCounts CountChannelDifferences(const DibSurface& picture);

// The text of "out.txt": `"name" 解析結果` and a line "difference = count"
// for every difference that occurs, in ascending order, each ended by LF.
std::string DifferenceReport(const std::string& sjisName, const DifferenceCounts& counts);

}  // namespace qandor
