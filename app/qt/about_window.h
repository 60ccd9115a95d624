#pragma once

#include <QDialog>

// The About window: 302 x 185 inside (308 x 214 with the classic frame),
// centred on the screen, with a caption but no close box and no taskbar
// button. Its button and Esc close it; the button's close is queued, so the
// click handler returns before the window goes.
class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  AboutWindow();
};
