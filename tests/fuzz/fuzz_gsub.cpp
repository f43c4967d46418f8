// Reads arbitrary bytes as a font's GSUB table for its vertical forms.
#include <cstddef>
#include <cstdint>

#include "glyphs/VerticalForms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qandor::VerticalForms forms = qandor::VerticalForms::FromGsub(std::span(data, size));
  for (uint32_t g = 0; g < 64; ++g) (void)forms.Substitute(g);
  return 0;
}
