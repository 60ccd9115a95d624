#include "sniffer_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "document_text.h"
#include "manifest_scan.h"
#include "qt_scan_text.h"

namespace {

// Quenlo's colours: blue labels, purple text in white edit boxes with the
// thin sunken edge (dark above and left, light below and right).
constexpr char kStyleSheet[] =
    "QLabel { color: rgb(0, 136, 255); }"
    "QLabel#StatusLabel[error=\"true\"] { color: rgb(255, 0, 0); }"
    "QLineEdit, QPlainTextEdit, QTableWidget {"
    "  color: rgb(64, 0, 128); background: rgb(255, 255, 255);"
    "  border: 1px solid; border-color: rgb(128, 128, 128) rgb(255, 255, 255)"
    "  rgb(255, 255, 255) rgb(128, 128, 128); }";

constexpr int kAddressColumn = 0;
constexpr int kCopyColumn = 1;
constexpr int kButtonPadding = 12;
constexpr int kWindowMargin = 6;
constexpr int kProgressWidth = 120;
// The sunken edge and the inner margin of a box, above and below its lines.
constexpr int kBoxFrame = 8;

// Room for a button's text beyond what the style allows, which under the
// window's style sheet leaves the text touching the edges.
void GiveTextRoom(QPushButton* button) {
  const int text = button->fontMetrics().horizontalAdvance(button->text());
  button->setMinimumWidth(std::max(button->sizeHint().width(), text + 2 * kButtonPadding));
}

QLabel* MakeLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

SnifferWindow::SnifferWindow(SniffLimits limits, QWidget* parent)
    : QWidget(parent), sniffer_(limits, this) {
  setWindowTitle(QStringLiteral("嗅探工具"));
  resize(640, 460);

  paste_edit_ = new QPlainTextEdit(this);
  paste_edit_->setObjectName(QStringLiteral("PasteEdit"));
  paste_edit_->setPlaceholderText(QStringLiteral("粘贴网页源代码，或浏览器网络面板中复制的文字"));
  search_text_button_ = new QPushButton(QStringLiteral("从文字中查找"), this);
  search_text_button_->setObjectName(QStringLiteral("SearchTextButton"));
  GiveTextRoom(search_text_button_);
  progress_bar_ = new QProgressBar(this);
  progress_bar_->setObjectName(QStringLiteral("ProgressBar"));
  progress_bar_->setTextVisible(false);
  progress_bar_->setRange(0, 1);
  progress_bar_->setValue(0);
  progress_bar_->setFixedWidth(kProgressWidth);
  // Idle, the bar is not drawn at all, yet keeps its place: an empty bar
  // reads as a text box, and the window should not jump when work starts.
  QSizePolicy keep_place = progress_bar_->sizePolicy();
  keep_place.setRetainSizeWhenHidden(true);
  progress_bar_->setSizePolicy(keep_place);
  status_label_ = MakeLabel(QStringLiteral("输入网页地址，按“嗅探”。"), this);
  status_label_->setObjectName(QStringLiteral("StatusLabel"));
  status_label_->setWordWrap(true);
  status_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  address_table_ = new QTableWidget(0, 2, this);
  address_table_->setObjectName(QStringLiteral("AddressTable"));
  address_table_->setHorizontalHeaderLabels(
      {QStringLiteral("找到的清单地址（双击复制）"), QString()});
  address_table_->horizontalHeader()->setSectionResizeMode(kAddressColumn, QHeaderView::Stretch);
  address_table_->horizontalHeader()->setSectionResizeMode(kCopyColumn, QHeaderView::Fixed);
  address_table_->verticalHeader()->hide();
  address_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  address_table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  address_table_->setSelectionMode(QAbstractItemView::SingleSelection);
  address_table_->setWordWrap(false);
  // Rows and the copy column big enough for the copy buttons in them.
  const QSize copy_button = CopyButtonSize();
  address_table_->verticalHeader()->setMinimumSectionSize(copy_button.height());
  address_table_->verticalHeader()->setDefaultSectionSize(copy_button.height());
  address_table_->horizontalHeader()->resizeSection(kCopyColumn, copy_button.width());

  // Short boxes, and the progress beside the status, so that the window
  // still works where a small screen leaves it little room beside Quenlo's.
  paste_edit_->setMinimumHeight(2 * paste_edit_->fontMetrics().lineSpacing() + kBoxFrame);
  address_table_->setMinimumHeight(address_table_->horizontalHeader()->sizeHint().height() +
                                   copy_button.height() + kBoxFrame);
  auto* paste_row = new QHBoxLayout();
  paste_row->addWidget(paste_edit_, 1);
  paste_row->addWidget(search_text_button_, 0, Qt::AlignTop);
  auto* status_row = new QHBoxLayout();
  status_row->addWidget(progress_bar_);
  status_row->addWidget(status_label_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  layout->addWidget(BuildPageRow());
  layout->addWidget(MakeLabel(QStringLiteral("或者粘贴文字（不联网，只在文字中查找）："), this));
  layout->addLayout(paste_row, 1);
  layout->addLayout(status_row);
  layout->addWidget(address_table_, 2);
  ApplyStyle();

  connect(sniff_button_, &QPushButton::clicked, this, &SnifferWindow::StartSniff);
  connect(page_edit_, &QLineEdit::returnPressed, this, &SnifferWindow::StartSniff);
  connect(stop_button_, &QPushButton::clicked, &sniffer_, &PageSniffer::Stop);
  connect(search_text_button_, &QPushButton::clicked, this, &SnifferWindow::SearchPastedText);
  connect(address_table_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { CopyAddress(address_table_->item(row, kAddressColumn)->text()); });
  connect(&sniffer_, &PageSniffer::AddressFound, this, &SnifferWindow::AddAddress);
  connect(&sniffer_, &PageSniffer::Progress, this, &SnifferWindow::ShowProgress);
  connect(&sniffer_, &PageSniffer::Finished, this, &SnifferWindow::ShowOutcome);
  connect(&sniffer_, &PageSniffer::TextSearched, this, &SnifferWindow::ShowPastedScan);
  SetRunning(false);
}

QWidget* SnifferWindow::BuildPageRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  page_edit_ = new QLineEdit(row);
  page_edit_->setObjectName(QStringLiteral("PageEdit"));
  page_edit_->setPlaceholderText(QStringLiteral("http://"));
  sniff_button_ = new QPushButton(QStringLiteral("嗅探"), row);
  sniff_button_->setObjectName(QStringLiteral("SniffButton"));
  GiveTextRoom(sniff_button_);
  stop_button_ = new QPushButton(QStringLiteral("停止"), row);
  stop_button_->setObjectName(QStringLiteral("StopButton"));
  GiveTextRoom(stop_button_);
  layout->addWidget(MakeLabel(QStringLiteral("网页地址："), row));
  layout->addWidget(page_edit_, 1);
  layout->addWidget(sniff_button_);
  layout->addWidget(stop_button_);
  return row;
}

void SnifferWindow::ApplyStyle() {
  // The window and its labels sit on the button face, as Quenlo's do; the
  // font stays the system's default GUI font.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  setPalette(palette);
  setAutoFillBackground(true);
  setStyleSheet(QString::fromLatin1(kStyleSheet));
}

void SnifferWindow::StartSniff() {
  const std::optional<WebAddress> address = ParsePageAddress(page_edit_->text().toStdString());
  if (!address) {
    SniffOutcome outcome;
    outcome.result = SniffResult::kNotWebAddress;
    SetStatus(ToQString(DescribeOutcome(outcome, 0)), true);
    return;
  }
  const QUrl page = ToQUrl(*address);
  ClearAddresses();
  SetStatus(QStringLiteral("正在读取 %1 …").arg(page.toDisplayString()), false);
  SetRunning(true);
  sniffer_.Start(page);
}

void SnifferWindow::SearchPastedText() {
  ClearAddresses();
  SetStatus(QStringLiteral("正在查找…"), false);
  SetRunning(true);
  progress_bar_->setRange(0, 0);  // a busy bar: the search has no steps to count
  // Relative addresses in the text belong to the page in the address box,
  // when it holds one.
  const std::optional<WebAddress> base = ParsePageAddress(page_edit_->text().toStdString());
  sniffer_.SearchText(paste_edit_->toPlainText(), base ? ToQUrl(*base) : QUrl());
}

void SnifferWindow::ShowPastedScan(const ManifestScan& scan) {
  SetRunning(false);
  for (const std::string& address : scan.addresses) AddAddress(ToQString(address));
  SetStatus(ToQString(DescribePastedScan(scan)), scan.addresses.empty());
}

void SnifferWindow::ClearAddresses() { address_table_->setRowCount(0); }

void SnifferWindow::AddAddress(const QString& address) {
  const int row = address_table_->rowCount();
  address_table_->insertRow(row);
  auto* item = new QTableWidgetItem(address);
  item->setToolTip(address);
  address_table_->setItem(row, kAddressColumn, item);
  auto* copy_button = new QPushButton(QStringLiteral("复制"), address_table_);
  copy_button->setObjectName(QStringLiteral("CopyButton"));
  GiveTextRoom(copy_button);
  connect(copy_button, &QPushButton::clicked, this, [this, address] { CopyAddress(address); });
  address_table_->setCellWidget(row, kCopyColumn, copy_button);
}

QSize SnifferWindow::CopyButtonSize() const {
  QPushButton probe(QStringLiteral("复制"));
  probe.setFont(font());
  GiveTextRoom(&probe);
  return QSize(probe.minimumWidth(), probe.sizeHint().height()) + QSize(2, 2);
}

void SnifferWindow::CopyAddress(const QString& address) {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->setText(address, QClipboard::Clipboard);
  if (clipboard->supportsSelection()) clipboard->setText(address, QClipboard::Selection);
  SetStatus(QStringLiteral("已复制：%1").arg(address), false);
}

void SnifferWindow::ShowProgress(int done, int total) {
  // Until the page has arrived the number of documents is unknown: a busy bar.
  progress_bar_->setVisible(true);
  if (done == 0 && total == 1) {
    progress_bar_->setRange(0, 0);
    return;
  }
  progress_bar_->setRange(0, total);
  progress_bar_->setValue(done);
  SetStatus(QStringLiteral("正在检查引用的文档：%1 / %2 …").arg(done).arg(total), false);
}

void SnifferWindow::ShowOutcome(const SniffOutcome& outcome) {
  SetRunning(false);
  const bool is_error =
      outcome.result != SniffResult::kFound && outcome.result != SniffResult::kStopped;
  SetStatus(ToQString(DescribeOutcome(outcome, sniffer_.Limits().max_document_bytes)), is_error);
}

void SnifferWindow::SetStatus(const QString& text, bool is_error) {
  status_label_->setText(text);
  status_label_->setProperty("error", is_error);
  // A dynamic property only restyles after the style is applied again.
  status_label_->style()->unpolish(status_label_);
  status_label_->style()->polish(status_label_);
}

void SnifferWindow::SetRunning(bool running) {
  sniff_button_->setEnabled(!running);
  stop_button_->setEnabled(running);
  progress_bar_->setVisible(running);
  if (!running) {
    progress_bar_->setRange(0, 1);
    progress_bar_->setValue(0);
  }
}
