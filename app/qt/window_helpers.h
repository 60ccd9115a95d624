#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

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

// An ordinary push button at a fixed place, never the default button, that
// Enter presses while it has the focus, as Space does.
QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, const QRect& area);
