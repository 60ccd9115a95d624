#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;

// Places the window so that its outer frame is centred on the primary screen,
// and again once, when the window manager has framed the shown window.
void CentreOnScreen(QWidget* window);

// Gives the window the button-face background, which its labels share.
void UseButtonFace(QWidget* window);

// A one-line label at a fixed place: plain text ("&" drawn as it is), the
// given colour on the button face, vertically centred.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& area,
                 const QColor& colour, Qt::Alignment alignment);

// An ordinary push button at a fixed place, never the default button.
QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, const QRect& area);

// While it lives, every other top-level window of the program is disabled, as
// under a task-modal box. On its end each window gets back the enabled state,
// and the focus, that it had, and the window that was active is active again.
class OtherWindowsDisabled {
 public:
  explicit OtherWindowsDisabled(QWidget* modal_window);
  ~OtherWindowsDisabled();
  OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
  OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

 private:
  struct Saved {
    QPointer<QWidget> window;
    bool enabled;
    QPointer<QWidget> focus;
  };
  std::vector<Saved> saved_;
  QPointer<QWidget> active_;
};
