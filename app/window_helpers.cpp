#include "app/window_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

void CentreOnScreen(QWidget* window) {
  // With its native window made, the platform can tell the frame it will draw
  // around the window, where it knows it before the window is shown.
  window->winId();
  // The screen's full size, not its work area, with integer division: the
  // window sits where the classic formula puts it.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QSize outer = window->frameGeometry().size();
  window->move(screen.x() + (screen.width() - outer.width()) / 2,
               screen.y() + (screen.height() - outer.height()) / 2);
}

void UseButtonFace(QWidget* window) {
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  window->setPalette(palette);
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& area,
                 const QColor& colour, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setGeometry(area);
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, const QRect& area) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setGeometry(area);
  return button;
}
