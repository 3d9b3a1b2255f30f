#include "sdk/tester_gui/tester_actions.h"

#include "sdk/tester_gui/tester_gui.h"

namespace Talvex::Zeph {

const std::vector<TesterAction>& TesterActions() {
  static const std::vector<TesterAction> actions = {
      {"Exit Tester Mode", 0, 4, [](TesterGUI& gui) { gui.HideTesterGUI(); }},
      {"CRASH TEST", 1, 4, [](TesterGUI& gui) { gui.CrashTest(); }},
  };
  return actions;
}

}  // namespace Talvex::Zeph
