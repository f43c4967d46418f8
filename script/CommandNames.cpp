#include "script/CommandNames.h"

#include <algorithm>
#include <array>

namespace qandor {

namespace {

// Every command of the script language, by family, whether it is built yet
// or not. A sorted copy, made at first use, serves the look-ups.
constexpr std::string_view kCommandNames[] = {
    // Window procedure and display modes
    "caption", "minimizewindow", "mousecursor", "movemousecursor", "useescspc", "usewheel",
    // Menu bar and its customisation
    "deletemenu", "insertmenu", "killmenu", "menu_automode", "menu_cd_off", "menu_cd_on",
    "menu_click_def", "menu_click_page", "menu_dwavvol", "menu_end", "menu_full", "menu_window",
    "resetmenu", "versionstr",
    // Labels and jumps
    "gosub", "goto", "jumpb", "jumpf", "return", "skip", "tablegoto",
    // Control-flow and timing commands
    "break", "definereset", "delay", "end", "for", "game", "gettimer", "if", "lr_trap",
    "lr_trap2", "next", "notif", "resettimer", "timertrap", "trap", "trap2", "wait", "waittimer",
    // Variable and string commands
    "add", "atoi", "cmp", "dec", "dim", "div", "globalon", "inc", "intlimit", "itoa", "len",
    "mid", "mod", "mov", "mov10", "mov3", "mov4", "mov5", "mov6", "mov7", "mov8", "mov9", "movl",
    "mul", "numalias", "rnd", "rnd2", "stralias", "sub",
    // System and file commands
    "date", "filecreate", "fileexist", "fileremove", "getini", "getreg", "getversion",
    "labelexist", "mesbox", "shell", "testfunc", "time", "winexec",
    // Debug facilities
    "chkdbg", "createdebugwindow", "grptest",
    // Click waits, auto mode and skip mode
    "abssetcursor", "autoclick", "automode", "automode_time", "click", "clickstr", "clickvoice",
    "ctrlalt", "isskip", "kidokumode", "kidokuskip", "mode_ext", "setcursor", "skipoff",
    // Lookback
    "lookbackbutton", "lookbackcolor", "lookbackflush", "lookbackoff", "lookbackon", "lookbacksp",
    "lookbackvoice", "maxkaisoupage",
    // Selections
    "csel", "cselbtn", "cselgoto", "getcselnum", "mode_runeta", "select", "selectcolor",
    "selectvoice", "selgosub", "selnum",
    // Text, window and input commands
    "br", "clickpos", "defaultfont", "defaultspeed", "erasetextwindow", "getcursorpos",
    "getmousepos", "getnextline", "gettext", "input", "inputnum", "inputstr", "isfull", "ispage",
    "linepage", "linkcolor", "locate", "mode_pelo", "puttext", "rubyon", "setcolor", "setfont",
    "settextspeed", "setwindow", "setwindow2", "tateyoko", "texec", "textclear", "textcommit",
    "textgosub", "textmode", "textoff", "texton", "textspeed", "underline", "windowback",
    "windoweffect",
    // Image tags and image loading
    "jpegmode", "spi", "transmode",
    // Transition effects
    "effect", "effectblank", "effectcut", "geteffectspeed", "print", "seteffectspeed",
    // Sprites
    "allsphide", "allspresume", "amsp", "cell", "csp", "lsp", "lsph", "msp", "spfont", "spstr",
    "spwait", "vsp",
    // Buttons
    "btn", "btnarea", "btncancel", "btndef", "btndown", "btnnowindowerase", "btntime", "btntime2",
    "btntimer", "btnwait", "btnwait2", "cellcheckspbtn", "delbtn", "escoutcursor", "exbtn",
    "exbtn_d", "existspbtn", "getbtntimer", "getcursor", "getenter", "getfunction", "getpage",
    "getpageup", "gettab", "isdown", "maskbtn", "selectbtnwait", "spbtn", "spbtn2", "spclclk",
    "tbtnwait", "textbtnwait", "transbtn",
    // Screen and image commands
    "bar", "barclear", "bg", "bgalia", "blt", "bmpcut", "bw2a", "bw2a2", "chainbmp", "cl",
    "convgif", "flushout", "humanpos", "humanz", "ld", "monocro", "nega", "noteraseman", "ofscpy",
    "prnum", "prnumclear", "quake", "quakex", "quakey", "repaint", "tal", "yugami",
    // Plug-in host interface
    "exec_dll", "getret", "layermessage", "setlayer",
    // Video playback
    "avi", "ie", "mpegplay", "mpegplay2",
    // Sound commands
    "bgm", "bgmfadein", "bgmfadeout", "bgmonce", "bgmsave", "bgmstop", "bgmvol", "cdfadeout",
    "chvol", "defmp3vol", "defsevol", "defvoicevol", "delbgmvol", "dsound", "dwave", "dwaveload",
    "dwaveloop", "dwaveplay", "dwaveplayloop", "dwavestop", "getbgmvol", "getcdvol", "getmp3vol",
    "getsevol", "getvoicevol", "loopbgm", "loopbgmstop", "mode_wave_demo", "mp3", "mp3fadein",
    "mp3fadeout", "mp3loop", "mp3save", "mp3stop", "mp3vol", "nodv", "play", "playonce",
    "playstop", "resetcdrestorevol", "restorecdvol", "setcdrestorevol", "setcdvol", "sevol",
    "soundpressplgin", "stop", "voicevol", "voltest", "wave", "waveloop", "wavestop",
    // Archive reader and file lookup
    "addqnadir", "qn2", "qna", "qnadir",
    // Unarchiver plug-in
    "arc",
    // Save slots
    "errorsave", "loadgame", "noloaderror", "savefileexist", "savegame", "savename", "savenumber",
    "saveoff", "saveon", "savetime",
    // Global state files
    "createdummy", "filelog", "labellog",
    // System menu and save/load menus
    "menuselectcolor", "menuselectvoice", "menusetwindow", "reset", "rgosub", "rlookback",
    "rmenu", "rmode", "roff", "systemcall",
};

std::array<std::string_view, std::size(kCommandNames)> SortedNames() {
  std::array<std::string_view, std::size(kCommandNames)> names;
  std::copy(std::begin(kCommandNames), std::end(kCommandNames), names.begin());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::span<const std::string_view> CommandNames() { return kCommandNames; }

bool IsCommandName(std::string_view name) {
  static const auto sorted = SortedNames();
  return std::binary_search(sorted.begin(), sorted.end(), name);
}

}  // namespace qandor
