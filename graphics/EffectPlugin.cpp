#include "graphics/EffectPlugin.h"

#include "script/ErrorReport.h"
#include "shell/Interpreter.h"

namespace qandor {

void RunEffectPlugin(Interpreter& in, const std::string& text, int duration, const Rect& rect) {
  (void)text, (void)duration, (void)rect;
  ReportError(in, "エラー", "エフェクトに指定したDLLが不正です");
}

}  // namespace qandor
