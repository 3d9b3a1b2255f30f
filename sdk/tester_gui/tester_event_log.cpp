#include "sdk/tester_gui/tester_gui.h"

namespace Talvex::Zeph {

void TesterGUI::SubscribeEventLog() {}

}  // namespace Talvex::Zeph
