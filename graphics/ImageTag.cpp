#include "graphics/ImageTag.h"

#include <climits>
#include <cstdio>

#include "archive/ResourceLookup.h"
#include "core/ImageObject.h"
#include "core/Interpreter.h"
#include "graphics/PictureFiles.h"
#include "graphics/StringImage.h"
#include "platform/Paths.h"
#include "script/ErrorReport.h"
#include "script/LogNames.h"
#include "script/Variables.h"

namespace qandor {
namespace {

// Reads a tag left to right; every read stops at the end of the tag.
class TagReader {
 public:
  explicit TagReader(std::string_view text) : s_(text) {}

  bool AtEnd() const { return pos_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
  void Advance() { ++pos_; }
  std::string_view Rest() const { return AtEnd() ? std::string_view() : s_.substr(pos_); }

  void SkipSpacesAndTabs() {
    while (Peek() == ' ' || Peek() == '\t') Advance();
  }

  // A decimal integer as atoi reads it: leading white space, a sign, the
  // digits up to the first other byte; out-of-range values saturate.
  int32_t Number() {
    while (!AtEnd() && (Peek() == ' ' || (Peek() >= '\t' && Peek() <= '\r'))) Advance();
    bool negative = Peek() == '-';
    if (Peek() == '-' || Peek() == '+') Advance();
    int64_t value = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      value = value * 10 + (Peek() - '0');
      if (value > INT32_MAX) value = INT32_MAX + int64_t{1};
      Advance();
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
  }

  // Moves behind the next `c`; false when the tag ends first.
  bool SkipPast(char c) {
    size_t at = s_.find(c, pos_);
    if (at == std::string_view::npos) return false;
    pos_ = at + 1;
    return true;
  }

  // Six hexadecimal digits as 0xRRGGBB.
  bool Colour(uint32_t& rgb) {
    rgb = 0;
    for (int i = 0; i < 6; ++i, Advance()) {
      char c = Peek();
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) return false;
      rgb = rgb << 4 | static_cast<uint32_t>(digit);
    }
    return true;
  }

  // The bytes up to (not including) the first of `stops`, or the end.
  std::string_view Until(std::string_view stops) {
    size_t at = s_.find_first_of(stops, pos_);
    if (at == std::string_view::npos) at = s_.size();
    std::string_view part = s_.substr(pos_, at - pos_);
    pos_ = at;
    return part;
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

// "/cells,delay,loop" after the slash.
bool ReadAnimation(TagReader& r, ParsedImageTag& out) {
  out.cellCount = r.Number();
  // A picture has at least one cell; every cell width divides by the count.
  if (out.cellCount < 1) out.cellCount = 1;
  if (!r.SkipPast(',')) return false;
  r.SkipSpacesAndTabs();
  if (r.Peek() == '<') {
    r.Advance();
    out.cellDelays.clear();
    for (int i = 0; i < out.cellCount; ++i) {
      out.cellDelays.push_back(r.Number());
      if (!r.SkipPast(i + 1 < out.cellCount ? ',' : '>')) return false;
    }
    out.cellDelay = -1;
  } else {
    out.cellDelay = r.Number();
  }
  if (!r.SkipPast(',')) return false;
  out.loopMode = r.Number();
  if (out.loopMode == 3) out.cellDelay = kNoAutomaticCellChange;
  return true;
}

ImageTagProblem ReadStringImage(TagReader& r, ParsedImageTag& out) {
  out.kind = ImageTagKind::String;
  if (r.Peek() == '/') {
    r.Advance();
    out.sized = true;
    out.charWidth = r.Number();
    if (!r.SkipPast(',')) return ImageTagProblem::Malformed;
    out.charHeight = r.Number();
    if (!r.SkipPast(',')) return ImageTagProblem::Malformed;
    out.charSpacing = r.Number();
    if (!r.SkipPast(';')) return ImageTagProblem::Malformed;
  }
  while (r.Peek() == '#') {
    r.Advance();
    uint32_t rgb;
    if (!r.Colour(rgb)) return ImageTagProblem::Malformed;
    if (out.colours.size() < kMaxStringImageColours) out.colours.push_back(rgb);
  }
  if (out.colours.empty()) return ImageTagProblem::StringWithoutColour;
  out.text = std::string(r.Rest());
  return ImageTagProblem::None;
}

}  // namespace

ImageTagProblem ParseImageTag(std::string_view tag, int defaultTransMode, ParsedImageTag& out) {
  out = ParsedImageTag{};
  out.transMode = defaultTransMode;
  if (!tag.empty() && tag[0] == '*') {
    out.kind = ImageTagKind::Blank;
    return ImageTagProblem::None;
  }
  if (tag.empty() || tag[0] != ':') {
    out.fileName = std::string(tag);
    return ImageTagProblem::None;
  }
  TagReader r(tag.substr(1));
  r.SkipSpacesAndTabs();
  switch (r.Peek()) {
    case 'c': out.transMode = 3, r.Advance(); break;
    case 'a': out.transMode = 1, r.Advance(); break;
    case 'l': out.transMode = 0, r.Advance(); break;
    case 'r': out.transMode = 4, r.Advance(); break;
    case '#': {
      r.Advance();
      uint32_t rgb;
      if (!r.Colour(rgb)) return ImageTagProblem::Malformed;
      out.transMode = 2;
      out.keyColourGiven = true;
      out.keyRed = (rgb >> 16) & 0xFF, out.keyGreen = (rgb >> 8) & 0xFF, out.keyBlue = rgb & 0xFF;
      break;
    }
    case '!':
      r.Advance();
      out.transMode = 2;
      out.keyIndexGiven = true;
      out.keyIndex = r.Number();
      break;
    case 'm':
      r.Advance();
      out.transMode = 3;
      out.hasMask = true;
      out.maskFile = std::string(r.Until("/;"));
      break;
    case 's': r.Advance(); return ReadStringImage(r, out);
    default: break;
  }
  while (!r.AtEnd() && r.Peek() != ';') {
    if (r.Peek() == '/') {
      r.Advance();
      if (!ReadAnimation(r, out)) return ImageTagProblem::Malformed;
    } else {
      r.Advance();
    }
  }
  if (r.AtEnd()) return ImageTagProblem::Malformed;
  r.Advance();
  out.fileName = std::string(r.Rest());
  return ImageTagProblem::None;
}

std::string JpegModeName(std::string_view name) {
  std::string changed(name);
  size_t dot = changed.rfind('.');
  if (dot == std::string::npos) return changed;
  size_t i = dot + 1;
  if (i < changed.size() && changed[i] == 'b') changed[i++] = 'j';
  if (i < changed.size() && changed[i] == 'm') changed[i++] = 'p';
  if (i < changed.size() && changed[i] == 'p') changed[i] = 'g';
  return changed;
}

namespace {

// The copy of an archived file in the work folder, deleted on every way out.
struct WorkCopy {
  std::string path;
  ~WorkCopy() {
    if (!path.empty()) std::remove(path.c_str());
  }
};

void MakePlaceholder(ImageObject& image) { image.dib.CreateDib(2, 2, 24); }

std::string LastThreeLowered(const std::string& name) {
  std::string tail = name.size() >= 3 ? name.substr(name.size() - 3) : name;
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail;
}

void ReportNotInArchive(Interpreter& in, const std::string& name) {
  ReportError(in, "エラー", Format("QNAアーカイブからファイル%sがみつかりません", name.c_str()));
}

void ReportCannotOpen(Interpreter& in, const std::string& name) {
  ReportError(in, "ロードエラー", Format("ファイル%sを開けません。", name.c_str()));
}

enum class Found { Decoded, OnDisk, Stop };

// A BMP or JPEG that no archive holds. An optional picture gets its
// placeholder before the quiet flags are asked, as for every other kind of
// file: a quiet load of a missing optional picture would otherwise end in
// "ロード失敗!".
Found MissingFromArchives(Interpreter& in, ImageObject& image, const std::string& name, bool optionalLoad,
                          bool quiet) {
  if (optionalLoad) {
    MakePlaceholder(image);
    return Found::Decoded;
  }
  if (!quiet) ReportNotInArchive(in, name);
  return Found::Decoded;
}

// Looks for a file that is not loose: BMP and JPEG entries are decoded
// straight out of the qna archives; anything else is copied into the work
// folder (qna archives, then plug-in archives) and decoded from there.
Found FindElsewhere(Interpreter& in, ImageObject& image, const std::string& name, bool quiet,
                    WorkCopy& copy) {
  const PictureLoadSettings& settings = in.graphics.pictureLoad;
  if (in.archive.archiveMode) {
    std::string tail = LastThreeLowered(name);
    ArchiveEntry entry;
    if (tail == "jpg") {
      if (FindArchiveEntry(in, name, entry) >= 0) {
        LoadArchivedJpeg(in, image, entry);
        return Found::Decoded;
      }
      return MissingFromArchives(in, image, name, settings.optionalLoad, quiet);
    } else if (tail == "bmp") {
      if (FindArchiveEntry(in, name, entry) >= 0) {
        LoadArchivedBmp(in, image, entry);
        return Found::Decoded;
      }
      return MissingFromArchives(in, image, name, settings.optionalLoad, quiet);
    }
  }
  std::string path = name;
  if (ExtractToWorkFile(in, path)) {
    copy.path = path;
    return Found::OnDisk;
  }
  if (settings.optionalLoad) {
    MakePlaceholder(image);
    return Found::Decoded;
  }
  if (quiet) return Found::Stop;
  ReportCannotOpen(in, name);
  return Found::Stop;
}

// Combines the loaded picture with its mask file into one alpha-mode
// picture: the picture on the left, the mask on the right.
void CombineWithMask(Interpreter& in, ImageObject& image, const std::string& maskFile) {
  if (image.cellCount > 1) {
    ReportError(in, "エラー", "画像指定タグ:mファイル名のときは複数セル画像はサポートしていません。");
  }
  int cellWidth = image.CellWidth(), height = image.dib.height;
  ImageObject work;
  work.CreateSurface(2 * cellWidth, height);
  ImageObject mask;
  LoadImageTagOnce(in, mask, maskFile);
  if (in.graphics.pictureLoad.jpegMode && !mask.HoldsPicture()) {
    std::string changed = JpegModeName(maskFile);
    LoadImageTagOnce(in, mask, changed);
    if (!mask.HoldsPicture()) ReportError(in, "ロードエラー(JPEGMODE)", changed);
  }
  work.BlitInto(0, 0, cellWidth, height, image, 0, 0);
  work.BlitInto(cellWidth, 0, cellWidth, height, mask, 0, 0);
  image.ResetImage();
  image.dib = std::move(work.dib);
  image.transMode = kTransAlpha;
}

void LoadFileOfTag(Interpreter& in, ImageObject& image, const ParsedImageTag& parsed) {
  const PictureLoadSettings& settings = in.graphics.pictureLoad;
  const std::string& name = parsed.fileName;
  if (in.persist.fileLogOn && !FileLogHolds(in, name)) AddToFileLog(in, name);
  bool quiet = settings.jpegMode || in.persist.noLoadError;

  WorkCopy copy;
  std::string loose = ResolvePath(name);
  Found found = IsRegularFile(loose) ? Found::OnDisk : FindElsewhere(in, image, name, quiet, copy);
  if (found == Found::Stop) return;
  if (found == Found::OnDisk) {
    const std::string& path = copy.path.empty() ? loose : copy.path;
    if (!LoadPictureFile(in, image, path) && !quiet) ReportCannotOpen(in, name);
  }
  // The mask is combined with a picture that loaded: a picture missing
  // quietly stays missing, so JPEG mode can retry it under its jpg name.
  if (parsed.hasMask && image.HoldsPicture()) CombineWithMask(in, image, parsed.maskFile);
  if (!settings.jpegMode && !image.HoldsPicture()) ReportError(in, "エラー", "ロード失敗!");
}

void ApplyTagSettings(const ParsedImageTag& parsed, ImageObject& image) {
  image.transMode = parsed.transMode;
  if (parsed.keyColourGiven) {
    image.keyRed = parsed.keyRed, image.keyGreen = parsed.keyGreen, image.keyBlue = parsed.keyBlue;
  }
  if (parsed.keyIndexGiven) image.keyIndex = parsed.keyIndex;
  image.cellCount = parsed.cellCount;
  image.cellDelay = parsed.cellDelay;
  image.cellDelays = parsed.cellDelays;
  image.loopMode = parsed.loopMode;
}

// "$n" names string variable n; anything else is the text itself.
std::string StringImageText(Interpreter& in, const std::string& text) {
  if (text.size() >= 2 && text[0] == '$' && text[1] >= '0' && text[1] <= '9') {
    TagReader r(std::string_view(text).substr(1));
    return StringVariable(in, r.Number());
  }
  return text;
}

}  // namespace

void LoadImageTagOnce(Interpreter& in, ImageObject& image, std::string_view tag) {
  if (!image.tag.empty() && image.tag == tag) {
    image.cell = 0;
    return;
  }
  const PictureLoadSettings& settings = in.graphics.pictureLoad;
  image.ResetImage();
  image.tag.assign(tag);
  image.transMode = settings.defaultTransMode;

  ParsedImageTag parsed;
  if (!tag.empty() && tag[0] == ':') image.frameTime = in.platform.Now();
  switch (ParseImageTag(tag, settings.defaultTransMode, parsed)) {
    case ImageTagProblem::Malformed: ReportError(in, "タグエラー", "タグの指定がおかしいです。");
    case ImageTagProblem::StringWithoutColour:
      ReportError(in, "エラー", "画像タグ:sの次は色指定#rrggbbです。");
    case ImageTagProblem::None: break;
  }
  if (parsed.kind == ImageTagKind::Blank) {
    image.dib.CreateDib(1, 1, 24);
    image.transMode = kTransLeftUp;
    return;
  }
  ApplyTagSettings(parsed, image);
  if (parsed.kind == ImageTagKind::String) {
    StringImageRequest request;
    request.colours = parsed.colours;
    request.text = StringImageText(in, parsed.text);
    request.sized = parsed.sized;
    request.charWidth = parsed.charWidth;
    request.charHeight = parsed.charHeight;
    request.charSpacing = parsed.charSpacing;
    RenderStringImage(in, image, request);
    return;
  }
  LoadFileOfTag(in, image, parsed);
}

uint64_t HeldPictureBytes(const Interpreter& in, const ImageObject& loaded) {
  const GraphicsState& g = in.graphics;
  bool counted = false;
  uint64_t total = 0;
  auto add = [&](const ImageObject& image) {
    total += PictureBytes(image);
    counted = counted || &image == &loaded;
  };
  add(g.backgroundImage);
  add(g.screen.textWindow.windowImage);
  for (const StandingPicture& p : g.screen.standing) add(p.image);
  for (const Sprite& s : g.screen.sprites) add(s.spriteImage);
  return counted ? total : total + PictureBytes(loaded);
}

void LoadImageTag(Interpreter& in, ImageObject& image, std::string_view tag) {
  LoadImageTagOnce(in, image, tag);
  if (in.graphics.pictureLoad.jpegMode && !image.HoldsPicture()) {
    std::string changed = JpegModeName(tag);
    LoadImageTagOnce(in, image, changed);
    if (!image.HoldsPicture()) ReportError(in, "ロードエラー(JPEGMODE)", changed);
  }
  // Many sprites of a small file that decodes to a huge picture would
  // exhaust memory: the pictures together stay within their budget.
  if (HeldPictureBytes(in, image) > in.graphics.pictureBudget) {
    image.ResetImage();
    ReportError(in, "エラー",
                Format("画像の合計が大きすぎます（最大%lluバイト）。",
                       static_cast<unsigned long long>(in.graphics.pictureBudget)));
  }
}

}  // namespace qandor
