/*
 * Puts both click cursors back to their defaults: the old picture is dropped, the default one is
 * loaded if the game has it, and the placement fields are set whether or not a picture was found.
 */
#include "text/ClickCursors.h"

#include <string>

#include "archive/ResourceLookup.h"
#include "core/Interpreter.h"
#include "graphics/ImageTag.h"

namespace qandor {

void LoadDefaultCursors(Interpreter& in) {
  static const char* const kTags[2] = {":l/3,160,2;cursor0.bmp", ":l/3,160,2;cursor1.bmp"};
  static const char* const kFiles[2] = {"cursor0.bmp", "cursor1.bmp"};
  for (int i = 0; i < 2; ++i) {
    ClickCursor& cursor = in.text.click.cursors[i];
    cursor.cursorImage.ResetImage();
    const std::string file = kFiles[i];
    // In JPEG mode the name from JpegModeName counts as well, while the tag keeps the .bmp name.
    const bool present =
        GameHasFile(in, file) || (in.graphics.pictureLoad.jpegMode && GameHasFile(in, JpegModeName(file)));
    // A game without cursor pictures simply shows no cursor.
    if (present) LoadImageTag(in, cursor.cursorImage, kTags[i]);
    cursor.cursorRelative = 1;
    cursor.cursorOffsetX = 0;
    cursor.cursorOffsetY = 0;
    cursor.cursorFile.clear();
  }
}

}  // namespace qandor
