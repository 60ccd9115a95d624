#pragma once

#include <QLineEdit>

// A single-line edit box with a thin sunken edge, dark at the top and left and
// light at the bottom and right, purple text on white and no length limit.
class SunkenEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit SunkenEdit(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
