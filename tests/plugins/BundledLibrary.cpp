// A library that a game's plug-in brings along in the game folder, built
// under the name (soname) of one the media module needs, without any of its
// functions: a media module that took it could not load.
extern "C" int qandor_test_bundled_library() { return 1; }
