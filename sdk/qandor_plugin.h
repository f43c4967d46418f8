/*
 * Qandor plug-in interface: the entries a layer plug-in or a program plug-in
 * exports, and the host functions the interpreter hands to it.
 *
 * A plug-in is a shared object. A script names it as "NAME.dll"; the
 * interpreter loads "NAME.so" from the same place (relative names are taken
 * from the game folder). A module is loaded once and never unloaded. Every
 * entry has C linkage and the exact name given below; a missing entry is
 * simply not called (see each entry).
 *
 * Numbers are 32-bit signed integers (`int` on every supported system);
 * pointers are the system's own. Everything runs on the interpreter's single
 * thread: call the host functions only from inside an entry the interpreter
 * called, never from a thread of your own.
 */
#ifndef QANDOR_PLUGIN_H
#define QANDOR_PLUGIN_H

#ifdef __cplusplus
#define QN_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
extern "C" {
#else
#define QN_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

/* The version of the host function table described here. */
#define QN_HOST_VERSION 1

/* Length of the text slot that Message and QnPlugInMain may fill: at most
 * QN_RET_STRING_SIZE - 1 bytes and a terminating NUL. */
#define QN_RET_STRING_SIZE 256

/*
 * Opaque handles. QnPlugInMain receives the interpreter's instance and its
 * main window as these handles. They are never null and stay the same for the
 * whole run. A plug-in may keep and compare them and hand the window handle
 * to QnPaintWindow; it must not dereference them or take them for handles of
 * any windowing system. The host ignores calls with a window handle that it
 * did not hand out.
 */
typedef struct QnInstanceHandle_* QnInstance;
typedef struct QnWindowHandle_* QnWindow;

/* A picture loaded by AllocDIB. */
typedef struct PluginDibInfo {
  int width;       /* pixel width of the whole picture (all cells) */
  int height;      /* pixel height; rows are stored bottom-up */
  int paletteSize; /* 0: 24-bit blue, green, red; 256: 8-bit (no palette given) */
  /* Rows bottom-up, each padded to a multiple of 4 bytes; null when nothing
   * was loaded. Owned by the plug-in until it is passed to FreeDIB. */
  unsigned char* pixels;
} PluginDibInfo;

/*
 * The host functions. The interpreter passes a pointer to this table to the
 * plug-in's QnSetHostFunctions entry before it calls any other entry of the
 * module; the table stays valid for the whole run. Check `version` (and
 * `structSize` for fields added later) before use.
 */
typedef struct QnHostFunctions {
  unsigned int structSize; /* sizeof(QnHostFunctions) as the host knows it */
  unsigned int version;    /* QN_HOST_VERSION */

  /* Stores the screen width and height in pixels. */
  void (*QnGetWindowSize)(int* width, int* height);

  /* One step of the interpreter's message pump: sleeps 1 ms and handles one
   * waiting window message (input, menu commands, the close box). Returns
   * non-zero once the player has confirmed closing the program, or the run
   * must end for another reason: stop then and return from your entry. */
  int (*QnDoEvents)(void);

  /* Geometry of sprite 0..255: the width of one cell (halved for a picture
   * with its mask beside it), the height and the cell count; returns the cell
   * count. For an empty slot the values mean nothing; for a number outside
   * 0..255 all are 0. Null pointers are skipped. */
  int (*GetSpriteData)(int sprite, int* cellWidth, int* height, int* cellCount);

  /* Loads an image tag, as the script would, into a plain pixel block. A tag
   * that cannot be loaded ends the program with the loader's error once the
   * entry returns; `pixels` is null then. */
  void (*AllocDIB)(PluginDibInfo* info, const char* tag);

  /* Frees the block of a PluginDibInfo filled by AllocDIB and sets `pixels`
   * to null. Blocks that AllocDIB did not hand out are left alone. */
  void (*FreeDIB)(PluginDibInfo* info);

  /* Draws cell `cell` of sprite 0..255 into the picture being composed, its
   * top-left corner at x, y, with the sprite's transparency; alpha -1 is
   * opaque, 0..255 a constant opacity. The sprite keeps the cell and alpha.
   * Meant for Draw. Sprite numbers outside 0..255 are ignored. */
  void (*RenderSprite)(int sprite, int cell, int x, int y, int alpha);

  /* Program plug-ins: draws a 24-bit picture (blue, green, red; rows
   * bottom-up, each padded to a multiple of 4 bytes; width * height pixels)
   * into the window with its top-left corner at x, y, over the game's
   * picture. What it draws stays until the window is repainted. */
  void (*QnPaintWindow)(QnWindow window, const unsigned char* pixels, int width, int height, int x, int y);
} QnHostFunctions;

/* ---- entries the plug-in exports -------------------------------------- */

/* Optional, every kind: receives the host function table. */
typedef void (*QnSetHostFunctionsEntry)(const QnHostFunctions* host);

/*
 * Layer plug-ins, attached by `setlayer LAYER,INTERVAL,"name.dll/parameter"`
 * and shown by sprites whose tag is "*" followed by the layer number.
 *
 * "Initialize": called once for each attached layer when the script's
 *   definition block ends (`game`), with the text after the first "/" of the
 *   setlayer string ("" when there is none); valid until the layer is
 *   attached again. A layer attached after `game` is never initialised.
 * "Finalize": called once when the program ends (end, error or close).
 * "Draw": called whenever the screen picture is composed, at the depth of
 *   every shown sprite of the layer. `pixels` is the picture being composed:
 *   24-bit, rows bottom-up; the byte of channel c (0 blue, 1 green, 2 red) of
 *   pixel (x, y) is at (screenHeight - 1 - y) * stride + 3 * x + c, with
 *   stride = screenWidth * 3 rounded up to a multiple of 4. `area` holds
 *   left, top, right, bottom of the part being rebuilt (right and bottom
 *   exclusive); change only pixels inside it.
 * "Timer": called at most once per INTERVAL ms while the script waits and a
 *   sprite shows the layer; return non-zero when the picture changed, and
 *   the screen is composed again.
 * "Message": called by `layermessage LAYER,"text"`; may store a number and
 *   a text (at most QN_RET_STRING_SIZE - 1 bytes) for `getret`; return
 *   non-zero when the picture changed (shown at the next refresh).
 */
typedef void (*QnInitializeEntry)(const char* parameter);
typedef void (*QnFinalizeEntry)(void);
typedef void (*QnDrawEntry)(unsigned char* pixels, int* area);
typedef int (*QnTimerEntry)(void);
typedef int (*QnMessageEntry)(const char* text, int* retNumber, char* retString);

/*
 * Program plug-ins, run by `exec_dll "name.dll/parameter"`.
 *
 * "QnPlugInMain": has the window to itself until it returns; the script waits.
 *   Keep the program responsive by calling QnDoEvents in your loop and stop
 *   when it returns non-zero. The parameter lives for the call only. Store a
 *   number and a text for `getret` (what you do not store keeps its previous
 *   value). Return 1 to have the window show the game's picture again
 *   afterwards; any other value leaves your drawing until the next repaint.
 */
typedef int (*QnPlugInMainEntry)(QnInstance instance, QnWindow window, const char* parameter, int* retNumber,
                                 char* retString);

#ifdef __cplusplus
}
#endif

#endif /* QANDOR_PLUGIN_H */
