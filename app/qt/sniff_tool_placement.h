#pragma once

class QWidget;

// While one lives, the sniffing tool started meanwhile learns where the main
// window is (QUENLO_MAIN_WINDOW="x,y,width,height" in the environment that
// it inherits), so it opens beside that window without taking the focus.
// Set only around the start-up's start: a tool asked for from the menu
// comes to the front instead.
class SniffToolBeside {
 public:
  explicit SniffToolBeside(const QWidget* main_window);
  ~SniffToolBeside();
  SniffToolBeside(const SniffToolBeside&) = delete;
  SniffToolBeside& operator=(const SniffToolBeside&) = delete;
};
