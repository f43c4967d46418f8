/*
 * Finds the format record and the sample data of a wave file held in memory, and checks each read
 * against the bytes that are left. The chunk names are searched for byte by byte, so other chunks
 * in between are passed over without reading their lengths.
 */
#include "sound/WaveFile.h"

#include <cstring>

#include "platform/Bytes.h"

namespace qandor {
namespace {

// Returns the offset just after the four-byte tag, or 0 when it is not found.
size_t ScanFor(const uint8_t* bytes, size_t size, size_t from, const char* tag) {
  size_t matched = 0;
  for (size_t i = from; i < size; ++i) {
    if (bytes[i] == static_cast<uint8_t>(tag[matched])) {
      if (++matched == 4) return i + 1;
    } else {
      // In "ffmt " the second f breaks the match and is not tried as a new start, so the tag is
      // missed.
      matched = 0;
    }
  }
  // Zero is free to mean failure, since a hit ends at offset 4 or later.
  return 0;
}

}  // namespace

bool ReadWaveChunks(const uint8_t* bytes, size_t size, WaveChunks& out, std::string& error) {
  out = WaveChunks{};
  size_t at = ScanFor(bytes, size, 0, "fmt ");
  if (at == 0) {
    error = "no \"fmt \" chunk";
    return false;
  }
  if (size - at < 4) {
    error = "the \"fmt \" chunk has no length";
    return false;
  }
  uint32_t formatLength = ReadLe32(bytes + at);
  at += 4;
  if (formatLength < 16 || size - at < 16) {
    error = "the format record is too short";
    return false;
  }
  out.formatTag = ReadLe16(bytes + at);
  out.channels = ReadLe16(bytes + at + 2);
  out.sampleRate = ReadLe32(bytes + at + 4);
  out.blockAlign = ReadLe16(bytes + at + 12);
  out.bitsPerSample = ReadLe16(bytes + at + 14);
  if (formatLength > size - at) {
    error = "the format record runs past the end of the file";
    return false;
  }
  at += formatLength;

  at = ScanFor(bytes, size, at, "data");
  if (at == 0) {
    error = "no \"data\" chunk";
    return false;
  }
  if (size - at < 4) {
    error = "the \"data\" chunk has no length";
    return false;
  }
  uint32_t dataLength = ReadLe32(bytes + at);
  at += 4;
  out.dataOffset = at;
  out.dataLength = dataLength;
  // A claim of 1000 bytes with 600 left gives a length of 600 and sets dataCut.
  if (dataLength > size - at) {
    out.dataLength = size - at;
    out.dataCut = true;
  }
  return true;
}

}  // namespace qandor
