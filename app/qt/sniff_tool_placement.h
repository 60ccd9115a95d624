#pragma once

class QWidget;

// While one lives, the sniffing tool started meanwhile learns where the main
// window is (QUENLO_MAIN_WINDOW="x,y,width,height,menu" in the environment
// that it inherits, menu being the height of the menu bar, which it may
// cover), so it opens beside that window and leaves its controls free. The
// tool of the start-up does not take the focus; one asked for from the menu
// (`in_front`, QUENLO_TOOL_IN_FRONT=1) comes to the front.
class SniffToolBeside {
 public:
  SniffToolBeside(const QWidget* main_window, bool in_front);
  ~SniffToolBeside();
  SniffToolBeside(const SniffToolBeside&) = delete;
  SniffToolBeside& operator=(const SniffToolBeside&) = delete;
};
