// The debug window's trace and step mode, as the headless stream shows them.
#include <gtest/gtest.h>

#include "../commands/CommandFixture.h"
#include "script/DebugTrace.h"

namespace qandor::test {
namespace {

class DebugTraceTest : public CommandTest {
 protected:
  std::string stream;  // everything the trace output received
  DebugTraceTest() {
    in.script.debugTraceOutput = [this](const std::string& added) { stream += added; };
  }
};

TEST_F(DebugTraceTest, NothingIsTracedWhileTheWindowIsClosed) {
  in.script.debugStepChecked = 1;
  Run("mov %0,5\nmov %1,%0");
  EXPECT_EQ(stream, "");
  EXPECT_EQ(in.script.debugTrace, "");
  EXPECT_TRUE(platform.captions.empty());
}

TEST_F(DebugTraceTest, EachCommandShowsItsLineAndTheVariablesItReads) {
  Run("mov %0,5\nmov $4,\"ab\"\ndim ?1[3]\nmov ?1[2],7\ncreatedebugwindow\n"
      "mov %1,%0\nmov $2,$4\nmov %3,?1[2] + %0");
  EXPECT_EQ(stream,
            "0.txt line:7 命令:mov\r\n> mov %1,%0\r\n数字変数%0へアクセス：値5\r\n"
            "0.txt line:8 命令:mov\r\n> mov $2,$4\r\n文字列変数$4へアクセス：値\"ab\"\r\n"
            "0.txt line:9 命令:mov\r\n> mov %3,?1[2] + %0\r\n配列変数?1へアクセス：値7\r\n"
            "数字変数%0へアクセス：値5\r\n"
            "0.txt line:10 命令:end\r\n> end");
  // The window holds the last command's trace only.
  EXPECT_EQ(in.script.debugTrace, "0.txt line:10 命令:end\r\n> end");
}

TEST_F(DebugTraceTest, TheWindowKeepsTheFirst1000BytesBeforeEachAppend) {
  OpenDebugWindow(in);
  in.script.debugTrace = std::string(1500, 'a');
  TraceLine(in, "x");
  EXPECT_EQ(in.script.debugTrace, std::string(1000, 'a') + "\r\nx");
  TraceLine(in, "y");  // the window's text is past 1000 bytes again: x drops out
  EXPECT_EQ(in.script.debugTrace, std::string(1000, 'a') + "\r\ny");
  EXPECT_EQ(stream, "\r\nx\r\ny");  // the stream loses nothing
}

TEST_F(DebugTraceTest, TheCloseBoxStopsTracingAndStepMode) {
  in.script.debugStepChecked = 1;
  Run("createdebugwindow\nmov %0,1");
  CloseDebugWindow(in);
  stream.clear();
  platform.captions.clear();
  Run("mov %1,%0");
  EXPECT_EQ(stream, "");
  EXPECT_TRUE(platform.captions.empty());
}

TEST_F(DebugTraceTest, StepModeAsksAfterEveryCommandWhileTheWindowIsOpen) {
  in.script.debugStepChecked = 1;
  Run("createdebugwindow\nmov %0,1\nmov %1,2");
  EXPECT_EQ(platform.captions, std::vector<std::string>(3, SjisToUtf8("ステップ実行")));
}

}  // namespace
}  // namespace qandor::test
