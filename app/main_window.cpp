#include "app/main_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "app/completion.h"
#include "app/download_start.h"
#include "app/side_commands.h"
#include "app/sunken_edit.h"
#include "app/window_events.h"
#include "app/window_helpers.h"

namespace {

constexpr int kClientWidth = 585;
constexpr int kControlsHeight = 214;
constexpr int kStatusBarHeight = 24;
const QColor kFieldLabelColour(0, 136, 255);
const QColor kMarkColour(255, 0, 0);

MainWindow* current_window = nullptr;

}  // namespace

MainWindow::MainWindow() {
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
  connect(poll_timer_, &QTimer::timeout, this, [] { PollTick(); });

  // The nominal inner size: the menu bar takes what the style needs above it.
  setFixedSize(kClientWidth, menuBar()->sizeHint().height() + kControlsHeight + kStatusBarHeight);
  current_window = this;
}

MainWindow::~MainWindow() {
  if (current_window == this) current_window = nullptr;
}

MainWindow* MainWindow::Current() { return current_window; }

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
    void (*handler)();
  } items[] = {
      {"InstructionsMenuItem", QStringLiteral("使用说明"), InstructionsCommand},
      {"SniffToolMenuItem", QStringLiteral("嗅探工具"), SniffToolCommand},
      {"AboutMenuItem", QStringLiteral("关于"), AboutCommand},
  };
  for (const auto& item : items) {
    QAction* action = help->addAction(item.text);
    action->setObjectName(item.name);
    connect(action, &QAction::triggered, this, [handler = item.handler] { handler(); });
  }
}

void MainWindow::BuildControls(QWidget* client) {
  const Qt::Alignment left = Qt::AlignLeft;
  AddLabel(client, "ManifestLabel", QStringLiteral("manifest："), {8, 24, 72, 24},
           kFieldLabelColour, left);
  AddLabel(client, "MarkLabel", QStringLiteral("*"), {552, 24, 16, 24}, kMarkColour,
           Qt::AlignHCenter);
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
    void (*handler)();
  } buttons[] = {
      {"StartNormalButton", QStringLiteral("开始(普通)"), {88, 136, 88, 40}, StartNormalCommand},
      {"StartAdvancedButton",
       QStringLiteral("开始(高级)"),
       {240, 136, 88, 40},
       StartAdvancedCommand},
      {"StopButton", QStringLiteral("终止"), {376, 136, 64, 40}, StopCommand},
      {"ContactButton", QStringLiteral("联系我"), {480, 136, 64, 40}, ContactCommand},
  };
  QWidget* previous = fragment_edit_;
  setTabOrder(manifest_edit_, fragment_edit_);
  for (const auto& entry : buttons) {
    QPushButton* button = AddButton(client, entry.name, entry.text, entry.area);
    connect(button, &QPushButton::clicked, this, [handler = entry.handler] { handler(); });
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
  setStatusBar(bar);
}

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
  MainWindowDestroying();
}
