#pragma once

// The tester overlay's button grid as one table: caption, cell and what a press does.

#include <functional>
#include <string>
#include <vector>

namespace Talvex::Zeph {

class TesterGUI;

struct TesterAction {
  std::string caption;
  int row = 0;     // from the top, in tenths of the screen's height
  int column = 0;  // from the left, in fifths of the screen's width
  std::function<void(TesterGUI&)> run;
};

// The grid, top row first.
const std::vector<TesterAction>& TesterActions();

}  // namespace Talvex::Zeph
