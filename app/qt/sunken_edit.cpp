/*
 * A QLineEdit without the style's frame that paints its own one-pixel sunken edge over the normal
 * painting, with purple text on a white base and the length limit raised to the largest int.
 */
#include "app/qt/sunken_edit.h"

#include <QPainter>
#include <limits>

SunkenEdit::SunkenEdit(QWidget* parent) : QLineEdit(parent) {
  // The style's own frame is thicker than a static edge; we draw the edge.
  setFrame(false);
  // A two-pixel left margin and one pixel elsewhere keep the text off the edge lines that
  // paintEvent draws.
  setTextMargins(2, 1, 1, 1);
  // Lifts QLineEdit's default limit of 32767 characters.
  setMaxLength(std::numeric_limits<int>::max());
  QPalette colours = palette();
  colours.setColor(QPalette::Text, QColor(64, 0, 128));
  colours.setColor(QPalette::Base, Qt::white);
  // With auto-fill, the whole widget is filled with Window, so this keeps any area outside the
  // text base white as well.
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
  setAutoFillBackground(true);
}

void SunkenEdit::paintEvent(QPaintEvent* event) {
  // The base class paints first, so the edge lines land on top of its background.
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  const QRect area = rect();
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(area.topLeft(), area.topRight());
  painter.drawLine(area.topLeft(), area.bottomLeft());
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(area.bottomLeft(), area.bottomRight());
  painter.drawLine(area.topRight(), area.bottomRight());
}
