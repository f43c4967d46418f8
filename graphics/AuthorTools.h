// The picture tools for game authors: cutting a picture into pieces,
// chaining pictures side by side, and building alpha pictures from versions
// drawn on black and on white.
#pragma once

namespace qandor {

class ImageObject;

// Alpha picture from the same picture drawn on black and on white (both
// 24-bit, same size): colour from the black version on the left, its mask
// on the right; mask 0 where both agree, else the difference of the sums
// divided by 3. Fully transparent columns at both edges are trimmed in
// pairs and fully transparent rows at the top. False when the sizes differ.
bool BuildAlphaPicture(const ImageObject& onBlack, const ImageObject& onWhite, ImageObject& out);

}  // namespace qandor
