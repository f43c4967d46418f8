// The replay parser and player: event kinds, errors by line, time order, answers, dialogs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>

#include "platform/Replay.h"

namespace qandor {
namespace {

// Tests the replay in two stages: ParseReplay turns text into events or an error that names the
// line, and ReplayPlayer hands over the events due by a given time. RecordingTarget plays the
// platform: it stores what the player sends and answers questions about keys and pointer from that
// store, so earlier events shape later ones. Message box answers and dialog inputs stay in the
// player until TakeAnswer or AnswerDialog asks, so DeliverDue has to come first. LoadReplayFile
// adds checks of the file itself before parsing.
struct RecordingTarget : ReplayTarget {
  std::vector<Message> messages;
  std::set<int> keys;
  Point pointer;
  std::vector<std::string> shots, dumps;
  void PostReplayMessage(const Message& m) override { messages.push_back(m); }
  // A set holds a key once, so one up ends any number of downs, and an up without a down changes
  // nothing. The casts give both branches the same type, since insert and erase return different
  // ones.
  void SetReplayKey(int vk, bool down) override { down ? (void)keys.insert(vk) : (void)keys.erase(vk); }
  bool ReplayKeyDown(int vk) override { return keys.count(vk) != 0; }
  void SetReplayPointer(int x, int y) override { pointer = {x, y}; }
  Point ReplayPointer() override { return pointer; }
  void ReplayShot(const std::string& f) override { shots.push_back(f); }
  void ReplayDump(const std::string& f) override { dumps.push_back(f); }
  void ReplayMenuClick(const std::string& path) override { menuClicks.push_back(path); }
  std::vector<std::string> menuClicks;
};

// A parse error marks the running test as failed but does not stop it, which lets callers pass the
// result straight to a player.
std::vector<ReplayEvent> Parse(const std::string& text) {
  std::vector<ReplayEvent> events;
  std::string error;
  EXPECT_TRUE(ParseReplay(text, events, error)) << error;
  return events;
}

TEST(ReplayParse, ReadsEveryEventKind) {
  auto events = Parse(
      "# header comment\n"
      "\n"
      "10 move 5 -6\n"
      "20 click 1 2   # trailing comment\n"
      "30 rclick 3 4\r\n"
      "40 wheel -120\n"
      "50 key pagedown down\n"
      "60 char #\n"
      "61 char space\n"
      "62 char enter\n"
      "70 menu 40028\n"
      "80 close\n"
      "90 answer no\n"
      "100 type  名前 # kept\n"
      "110 shot out/a b.png\n"
      "120 dump vars.json\n");
  ASSERT_EQ(events.size(), 14u);
  EXPECT_EQ(events[0].kind, ReplayKind::Move);
  EXPECT_EQ(events[0].x, 5);
  EXPECT_EQ(events[0].y, -6);
  EXPECT_EQ(events[0].line, 3);
  // Neither the comment after this click nor the carriage return that ends the next line may count
  // as extra text.
  EXPECT_EQ(events[1].kind, ReplayKind::Click);
  EXPECT_EQ(events[2].kind, ReplayKind::RightClick);
  EXPECT_EQ(events[3].value, -120);
  EXPECT_EQ(events[4].value, VK_NEXT);
  EXPECT_TRUE(events[4].down);
  // Directly after char, # is the character itself and does not start a comment.
  EXPECT_EQ(events[5].value, '#');
  EXPECT_EQ(events[6].value, ' ');
  // The name enter stands for a carriage return, not a line feed.
  EXPECT_EQ(events[7].value, '\r');
  EXPECT_EQ(events[8].value, 40028);
  EXPECT_EQ(events[9].kind, ReplayKind::Close);
  EXPECT_EQ(events[10].answer, MessageBoxAnswer::No);
  // type takes the rest of its line, so the # stays in the text; only the additional blank in
  // front is dropped. shot likewise keeps the blank inside its file name.
  EXPECT_EQ(events[11].text, "名前 # kept");
  EXPECT_EQ(events[12].text, "out/a b.png");
  EXPECT_EQ(events[13].kind, ReplayKind::Dump);
}

// Messages are compared in full. A value too large for its field gets the same message as a
// missing or malformed one: the time 99999999999, the coordinate 99999 and the menu id 70000 are
// refused, not wrapped around.
TEST(ReplayParse, ReportsTheLineOfABadEvent) {
  const std::pair<const char*, const char*> cases[] = {
      {"0 close\nabc click 1 2\n", "line 2: the time must be a number of milliseconds"},
      {"-5 close\n", "line 1: the time must be a number of milliseconds"},
      {"99999999999 close\n", "line 1: the time must be a number of milliseconds"},
      {"0\n", "line 1: missing event"},
      {"0 jump\n", "line 1: unknown event 'jump'"},
      {"0 click 1\n", "line 1: click needs X Y"},
      {"0 move 1 99999\n", "line 1: move needs X Y"},
      {"0 key home down\n", "line 1: unknown key name"},
      {"0 key ctrl pressed\n", "line 1: key needs down or up"},
      {"0 char ab\n", "line 1: char needs one ASCII character, space or enter"},
      {"0 menu 70000\n", "line 1: menu needs an id"},
      {"0 answer maybe\n", "line 1: answer needs yes, no, ok or cancel"},
      {"0 close now\n", "line 1: unexpected text after the event"},
      {"0 shot\n", "line 1: shot needs a file name"},
      {"0 slider 1\n", "line 1: slider needs an index N and a value"},
      {"0 slider x 5\n", "line 1: slider needs an index N and a value"},
      {"0 folder\n", "line 1: folder needs a folder name or default"},
      {"0 ok now\n", "line 1: unexpected text after the event"},
      {"0 button x down\n", "line 1: unknown controller button"},
      {"0 button a held\n", "line 1: button needs down or up"},
  };
  for (const auto& [text, message] : cases) {
    std::vector<ReplayEvent> events;
    std::string error;
    EXPECT_FALSE(ParseReplay(text, events, error)) << text;
    EXPECT_EQ(error, message) << text;
  }
}

TEST(ReplayPlayer, DeliversInTimeOrderKeepingFileOrderForEqualTimes) {
  RecordingTarget target;
  // The sort must be stable: the two events at 200 stand on either side of the one at 100, and
  // menu 2 must still come before menu 3.
  ReplayPlayer player(Parse("200 menu 2\n100 menu 1\n200 menu 3\n300 menu 4\n"));
  player.DeliverDue(99, target);
  EXPECT_TRUE(target.messages.empty());
  // The bound is inclusive, and one call may cover any stretch of time: the events at 100 and 200
  // all arrive here, while 300 stays pending.
  player.DeliverDue(200, target);
  ASSERT_EQ(target.messages.size(), 3u);
  EXPECT_EQ(target.messages[0].wParam, 1u);
  EXPECT_EQ(target.messages[1].wParam, 2u);
  EXPECT_EQ(target.messages[2].wParam, 3u);
  ASSERT_TRUE(player.HasPending());
  EXPECT_EQ(player.NextTime(), 300u);
}

TEST(ReplayPlayer, TurnsInputIntoWindowMessages) {
  RecordingTarget target;
  // While Alt is held, enter arrives as a system key message, and so does the release of Alt
  // itself. Ctrl comes after that release and is an ordinary key message again.
  ReplayPlayer player(
      Parse("0 click 10 20\n0 click 10 20\n0 wheel 240\n0 key alt down\n0 key enter down\n"
            "0 key alt up\n0 key ctrl down\n0 char n\n0 close\n"));
  player.DeliverDue(0, target);
  std::vector<uint32_t> ids;
  for (const Message& m : target.messages) ids.push_back(m.id);
  // The first click moves the pointer there; the second is already there.
  std::vector<uint32_t> expected = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,  WM_LBUTTONDOWN,
                                    WM_LBUTTONUP, WM_MOUSEWHEEL,  WM_SYSKEYDOWN, WM_SYSKEYDOWN,
                                    WM_SYSKEYUP,  WM_KEYDOWN,     WM_CHAR,       WM_CLOSE};
  EXPECT_EQ(ids, expected);
  // Message 2 is the button release of the first click, so the release carries the position too.
  EXPECT_EQ(LParamX(target.messages[2].lParam), 10);
  EXPECT_EQ(LParamY(target.messages[2].lParam), 20);
  EXPECT_EQ(WheelDelta(target.messages[5].wParam), 240);
  EXPECT_EQ(target.messages[7].wParam, static_cast<uint32_t>(VK_RETURN));
  // Enter has no up event and stays held; Alt was released and is gone.
  EXPECT_EQ(target.keys, (std::set<int>{VK_CONTROL, VK_RETURN}));
  EXPECT_EQ(target.pointer.x, 10);
}

TEST(ReplayPlayer, QueuesAnswersAndTextsAndCallsHooks) {
  RecordingTarget target;
  ReplayPlayer player(Parse("0 answer no\n0 answer yes\n5 type abc\n5 shot a.png\n5 dump d.json\n"));
  // An answer at time 0 is not available yet: the player has no clock and learns the time only
  // through DeliverDue.
  EXPECT_FALSE(player.TakeAnswer());
  player.DeliverDue(5, target);
  EXPECT_EQ(player.TakeAnswer(), MessageBoxAnswer::No);
  EXPECT_EQ(player.TakeAnswer(), MessageBoxAnswer::Yes);
  EXPECT_FALSE(player.TakeAnswer());
  DialogState input;
  // Typed text also confirms an input dialog, so no separate ok event is needed.
  EXPECT_EQ(player.AnswerDialog(input), DialogAction::Ok);
  EXPECT_EQ(input.textUtf8, "abc");
  EXPECT_EQ(target.shots, std::vector<std::string>{"a.png"});
  EXPECT_EQ(target.dumps, std::vector<std::string>{"d.json"});
}

}  // namespace
}  // namespace qandor

namespace qandor {
namespace {

// A device, a FIFO or a file beyond the limit is refused at once with its
// reason, without reading it (a sparse file holds no data to read anyway).
TEST(ReplayFile, RefusesFilesThatAreNotPlainReplays) {
  char templ[] = "/tmp/qandor-replay-XXXXXX";
  ASSERT_TRUE(::mkdtemp(templ));
  std::string folder = templ;
  std::string fifo = folder + "/fifo", large = folder + "/large", good = folder + "/good";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int fd = ::open(large.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // One byte beyond the limit is the smallest size that must be refused. ftruncate sets it without
  // writing data, so the loader has to judge by the size.
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxReplayFileBytes) + 1), 0);
  ::close(fd);
  fd = ::open(good.c_str(), O_WRONLY | O_CREAT, 0600);
  // Eight characters and the line end make nine bytes; a short write shows up here and not as a
  // puzzling parse result later.
  ASSERT_EQ(::write(fd, "10 close\n", 9), 9);
  ::close(fd);

  // Nothing ever writes to the FIFO, and /dev/zero has no end, so a loader that read either would
  // hang; finishing at all is part of the check.
  const std::pair<std::string, std::string> refused[] = {
      {"/dev/zero", "/dev/zero: not a regular file (a replay file must be an ordinary file)"},
      {fifo, fifo + ": not a regular file (a replay file must be an ordinary file)"},
      {folder, folder + ": not a regular file (a replay file must be an ordinary file)"},
      {large, large + ": larger than 64 MiB, too large for a replay file"},
      {folder + "/none", folder + "/none: cannot read the replay file: No such file or directory"}};
  for (const auto& [path, message] : refused) {
    std::vector<ReplayEvent> events;
    std::string error;
    EXPECT_FALSE(LoadReplayFile(path, events, error)) << path;
    EXPECT_EQ(error, message);
  }
  std::vector<ReplayEvent> events;
  std::string error;
  EXPECT_TRUE(LoadReplayFile(good, events, error)) << error;
  EXPECT_EQ(events.size(), 1u);
  std::string cmd = "rm -rf " + folder;
  (void)std::system(cmd.c_str());
}

TEST(ReplayPlayer, DialogInputsApplyToTheDialogThatFitsThem) {
  RecordingTarget target;
  // All five inputs are due at once and wait in file order. Each AnswerDialog call takes from the
  // front, skipping what does not fit the dialog.
  ReplayPlayer player(Parse("0 slider 1 70\n0 type abc\n0 folder cd2\n0 ok\n0 cancel\n"));
  player.DeliverDue(0, target);
  DialogState volume;
  volume.kind = DialogKind::Volume;
  volume.sliders.resize(3);
  // A slider input alters a value without closing the dialog, hence Changed and not Ok. The index
  // counts from 0, so 1 is the second of the three sliders made above.
  EXPECT_EQ(player.AnswerDialog(volume), DialogAction::Changed);
  EXPECT_EQ(volume.sliders[1].value, 70);
  // The typed text and the folder do not fit a volume dialog: dropped.
  EXPECT_EQ(player.AnswerDialog(volume), DialogAction::Ok);
  EXPECT_EQ(player.AnswerDialog(volume), DialogAction::Cancel);
  // Nothing is queued and no event is still to come, so the player reports Unanswered instead of
  // letting the dialog wait.
  EXPECT_EQ(player.AnswerDialog(volume), DialogAction::Unanswered);
}

TEST(ReplayPlayer, ASettingsDialogWaitsWhileTheReplayHasEventsToCome) {
  RecordingTarget target;
  ReplayPlayer player(Parse("500 ok\n"));
  DialogState speed;
  speed.kind = DialogKind::TextSpeed;
  // The ok at 500 is still pending, so None tells the caller to keep the dialog open and ask
  // again.
  EXPECT_EQ(player.AnswerDialog(speed), DialogAction::None);
  DialogState input;  // an input dialog does not wait: the old replays rely on it
  EXPECT_EQ(player.AnswerDialog(input), DialogAction::Unanswered);
  player.DeliverDue(500, target);
  EXPECT_EQ(player.AnswerDialog(speed), DialogAction::Ok);
}

TEST(ReplayPlayer, ControllerButtonsActAsMouseAndKeys) {
  RecordingTarget target;
  // The back button acts as Ctrl and stays held across the click made by button a, since its
  // release comes only at 5.
  ReplayPlayer player(Parse("0 button back down\n0 button a down\n0 button a up\n5 button back up\n"));
  player.DeliverDue(0, target);
  EXPECT_EQ(target.keys, (std::set<int>{VK_CONTROL}));
  ASSERT_EQ(target.messages.size(), 3u);
  EXPECT_EQ(target.messages[1].id, WM_LBUTTONDOWN);
  EXPECT_EQ(target.messages[2].id, WM_LBUTTONUP);
  // The release must lift Ctrl again, or later events would find it still held.
  player.DeliverDue(5, target);
  EXPECT_TRUE(target.keys.empty());
}

}  // namespace
}  // namespace qandor
