#include "app/qt/main_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "app/progress_view.h"
#include "app/qt/qt_text.h"
#include "app/qt/sunken_edit.h"
#include "app/qt/window_helpers.h"

namespace {

constexpr int kClientWidth = 585;
constexpr int kControlsHeight = 214;
constexpr int kStatusBarHeight = 24;
constexpr int kProgressBarWidth = 72;
const QColor kFieldLabelColour(0, 136, 255);
const QColor kMarkColour(255, 0, 0);

// A handler that runs the action, if there is one.
std::function<void()> Handler(std::function<void()> action) {
  return [action = std::move(action)] {
    if (action) action();
  };
}

}  // namespace

MainWindow::MainWindow(MainWindowActions actions) : actions_(std::move(actions)) {
  setObjectName("MainWindow");
  setWindowTitle(QStringLiteral("Quenlo V3.0 (测试版) by Zanth"));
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
  connect(poll_timer_, &QTimer::timeout, this, Handler(actions_.poll_tick));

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
  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助"));
  help->setObjectName("HelpMenu");
  const struct {
    const char* name;
    QString text;
    const std::function<void()>& action;
  } items[] = {
      {"InstructionsMenuItem", QStringLiteral("使用说明"), actions_.instructions},
      {"SniffToolMenuItem", QStringLiteral("嗅探工具"), actions_.sniff_tool},
      {"AboutMenuItem", QStringLiteral("关于"), actions_.about},
  };
  for (const auto& item : items) {
    QAction* action = help->addAction(item.text);
    action->setObjectName(item.name);
    connect(action, &QAction::triggered, this, Handler(item.action));
  }
}

void MainWindow::BuildControls(QWidget* client) {
  const Qt::Alignment left = Qt::AlignLeft;
  AddLabel(client, "ManifestLabel", QStringLiteral("manifest："), {8, 24, 72, 24},
           kFieldLabelColour, left);
  QLabel* mark = AddLabel(client, "MarkLabel", QStringLiteral("*"), {552, 24, 16, 24}, kMarkColour,
                          Qt::AlignHCenter);
  // The GUI font's asterisk is a speck of a few pixels; the mark must be seen.
  QFont mark_font = mark->font();
  mark_font.setPixelSize(20);
  mark_font.setBold(true);
  mark->setFont(mark_font);
  AddLabel(client, "FragmentLabel", QStringLiteral("fragment："), {8, 72, 72, 24},
           kFieldLabelColour, left);

  manifest_edit_ = new SunkenEdit(client);
  manifest_edit_->setObjectName("ManifestEdit");
  manifest_edit_->setGeometry(88, 24, 456, 24);
  fragment_edit_ = new SunkenEdit(client);
  fragment_edit_->setObjectName("FragmentEdit");
  fragment_edit_->setGeometry(88, 72, 456, 24);

  const struct {
    const char* name;
    QString text;
    QRect area;
    const std::function<void()>& action;
  } buttons[] = {
      {"StartNormalButton", QStringLiteral("开始(普通)"), {88, 136, 88, 40}, actions_.start_normal},
      {"StartAdvancedButton",
       QStringLiteral("开始(高级)"),
       {240, 136, 88, 40},
       actions_.start_advanced},
      {"StopButton", QStringLiteral("终止"), {376, 136, 64, 40}, actions_.stop},
      {"ContactButton", QStringLiteral("联系我"), {480, 136, 64, 40}, actions_.contact},
  };
  QWidget* previous = fragment_edit_;
  setTabOrder(manifest_edit_, fragment_edit_);
  for (const auto& entry : buttons) {
    QPushButton* button = AddButton(client, entry.name, entry.text, entry.area);
    connect(button, &QPushButton::clicked, this, Handler(entry.action));
    setTabOrder(previous, button);
    previous = button;
  }
}

void MainWindow::BuildStatusBar() {
  auto* bar = new QStatusBar(this);
  bar->setObjectName("StatusBar");
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(kStatusBarHeight);
  status_field_ = new QLabel(QStringLiteral("就绪！"), bar);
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
  bar->addWidget(progress_bar_);
  bar->addWidget(progress_figures_);
  progress_bar_->hide();
  progress_figures_->hide();
  setStatusBar(bar);
}

void MainWindow::ShowStatusText(const std::string& text) {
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

std::string MainWindow::StatusText() const { return ToAnsi(status_field_->text()); }

std::string MainWindow::EditText(EditBox box) const { return ToAnsi(Edit(box)->text()); }

bool MainWindow::IsOpen() const { return isVisible(); }

void MainWindow::SetPollPeriod(int milliseconds) {
  milliseconds = std::max(milliseconds, 0);
  // Restarting a running timer would push its next tick away; a repeated
  // request for the same period must leave the interval alone.
  if (milliseconds == poll_period_) return;
  poll_period_ = milliseconds;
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
  if (actions_.closing) actions_.closing();
}
