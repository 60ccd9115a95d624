#include "app/qt/main_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "app/main_window_layout.h"
#include "app/progress_view.h"
#include "app/qt/qt_text.h"
#include "app/qt/sunken_edit.h"
#include "app/qt/window_helpers.h"
#include "util/ansi.h"

namespace {

constexpr int kClientWidth = 585;
constexpr int kControlsHeight = 214;
constexpr int kStatusBarHeight = 24;
constexpr int kProgressBarWidth = 72;
constexpr int kFiguresInset = 6;
// Longer than any figures a download shows: four-digit fragment counts,
// hundreds of megabytes, an hour's time.
const QString kWidestFigures = QStringLiteral("9999/9999 片段  999.9 MB  99.9 MB/s  剩余 9:59:59");
const QColor kFieldLabelColour(0, 136, 255);
const QColor kMarkColour(255, 0, 0);

QRect ToRect(const ControlArea& area) { return {area.left, area.top, area.width, area.height}; }

}  // namespace

MainWindow::MainWindow(MainWindowActions actions) : actions_(std::move(actions)) {
  setObjectName("MainWindow");
  setWindowTitle(QString::fromUtf8(kMainWindowTitle));
  // A caption with its close box; no minimise or maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  UseButtonFace(this);

  BuildMenu();
  auto* client = new QWidget(this);
  client->setObjectName("MainClient");
  setCentralWidget(client);
  BuildControls(client);
  BuildStatusBar();

  poll_timer_ = new QTimer(this);
  poll_timer_->setObjectName("PollTimer");
  connect(poll_timer_, &QTimer::timeout, this,
          [this] { RunAction(actions_, &MainWindowActions::poll_tick); });

  // The nominal inner size: the menu bar takes what the style needs above it.
  setFixedSize(kClientWidth, menuBar()->sizeHint().height() + kControlsHeight + kStatusBarHeight);
}

QLineEdit* MainWindow::Edit(EditBox box) const {
  return box == EditBox::kManifest ? manifest_edit_ : fragment_edit_;
}

void MainWindow::BuildMenu() {
  // A menu bar of the window itself, so that the layout is the same on every
  // desktop, global menu or not.
  menuBar()->setNativeMenuBar(false);
  QMenu* help = menuBar()->addMenu(QString::fromUtf8(kHelpMenuText));
  help->setObjectName("HelpMenu");
  for (const MenuItemSpec& item : kHelpMenuItems) {
    QAction* action = help->addAction(QString::fromUtf8(item.text));
    action->setObjectName(item.name);
    connect(action, &QAction::triggered, this,
            [this, member = item.action] { RunAction(actions_, member); });
  }
}

void MainWindow::BuildControls(QWidget* client) {
  QWidget* previous = nullptr;
  for (const ControlSpec& spec : kMainWindowControls) {
    const QString text = QString::fromUtf8(spec.text);
    QWidget* focusable = nullptr;
    switch (spec.kind) {
      case ControlKind::kFieldLabel:
        AddLabel(client, spec.name, text, ToRect(spec.area), kFieldLabelColour, Qt::AlignLeft);
        break;
      case ControlKind::kMark: {
        QLabel* mark =
            AddLabel(client, spec.name, text, ToRect(spec.area), kMarkColour, Qt::AlignHCenter);
        // The GUI font's asterisk is a speck of a few pixels; the mark must be seen.
        QFont mark_font = mark->font();
        mark_font.setPixelSize(20);
        mark_font.setBold(true);
        mark->setFont(mark_font);
        break;
      }
      case ControlKind::kEdit: {
        QLineEdit* edit = new SunkenEdit(client);
        edit->setObjectName(spec.name);
        edit->setGeometry(ToRect(spec.area));
        (spec.box == EditBox::kManifest ? manifest_edit_ : fragment_edit_) = edit;
        focusable = edit;
        break;
      }
      case ControlKind::kButton: {
        QPushButton* button = AddButton(client, spec.name, text, ToRect(spec.area));
        connect(button, &QPushButton::clicked, this,
                [this, member = spec.action] { RunAction(actions_, member); });
        focusable = button;
        break;
      }
    }
    if (focusable == nullptr) continue;
    if (previous != nullptr) setTabOrder(previous, focusable);
    previous = focusable;
  }
}

void MainWindow::BuildStatusBar() {
  auto* bar = new QStatusBar(this);
  bar->setObjectName("StatusBar");
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(kStatusBarHeight);
  status_field_ = new QLabel(bar);
  status_field_->setObjectName("StatusField");
  status_field_->setTextFormat(Qt::PlainText);
  status_field_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bar->addWidget(status_field_, 1);
  // The status text gives way to the progress while a download runs; the
  // whole text stays readable as the field's tooltip.
  status_field_->setMinimumWidth(1);

  progress_bar_ = new QProgressBar(bar);
  progress_bar_->setObjectName("ProgressBar");
  progress_bar_->setFixedWidth(kProgressBarWidth);
  progress_bar_->setTextVisible(true);
  progress_bar_->setAlignment(Qt::AlignCenter);
  progress_figures_ = new QLabel(bar);
  progress_figures_->setObjectName("ProgressFigures");
  progress_figures_->setTextFormat(Qt::PlainText);
  // The figures keep the width of the widest they can say, so that the bar
  // stays put as they grow, and keep off the window's edge.
  progress_figures_->setContentsMargins(kFiguresInset, 0, kFiguresInset, 0);
  progress_figures_->setFixedWidth(
      progress_figures_->fontMetrics().horizontalAdvance(kWidestFigures) + 2 * kFiguresInset);
  bar->addWidget(progress_bar_);
  bar->addWidget(progress_figures_);
  progress_bar_->hide();
  progress_figures_->hide();
  setStatusBar(bar);
  ShowStatusText(util::Ansi(kReadyStatusText));
}

void MainWindow::RenderStatusText(const std::string& text) {
  status_field_->setText(FromAnsi(text));
  // A long text may be cut off beside the progress; its whole reads here.
  status_field_->setToolTip(FromAnsi(text));
}

void MainWindow::ShowProgress(const ProgressView* view) {
  if (view == nullptr) {
    progress_bar_->hide();
    progress_figures_->hide();
    return;
  }
  if (view->percent < 0) {
    progress_bar_->setRange(0, 0);  // a live stream: busy, with no end to measure
  } else {
    progress_bar_->setRange(0, 100);
    progress_bar_->setValue(view->percent);
  }
  progress_bar_->setFormat(FromAnsi(view->bar_text));
  progress_figures_->setText(FromAnsi(view->figures));
  progress_bar_->show();
  progress_figures_->show();
}

std::string MainWindow::EditText(EditBox box) const { return ToAnsi(Edit(box)->text()); }

bool MainWindow::IsOpen() const { return isVisible(); }

void MainWindow::RestartPollTimer(int milliseconds) {
  poll_timer_->stop();
  if (milliseconds > 0) poll_timer_->start(milliseconds);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers held =
      event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  // A held Esc that has just closed a message box goes on repeating over this
  // window; only a fresh press closes it.
  const bool escape =
      event->key() == Qt::Key_Escape && held == Qt::NoModifier && !event->isAutoRepeat();
  // Alt+F4 normally belongs to the window manager; where none takes it, the
  // window honours it itself.
  const bool alt_f4 = event->key() == Qt::Key_F4 && held == Qt::AltModifier;
  if (escape || alt_f4) {
    close();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A disabled window (under a message box or the About window) takes no
  // close request from the user, and the closing runs only once.
  if (!isEnabled() || closed_) {
    event->setAccepted(closed_);
    return;
  }
  closed_ = true;
  event->accept();
  RunAction(actions_, &MainWindowActions::closing);
}
