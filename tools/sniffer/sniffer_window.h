#pragma once

#include <QWidget>

#include "page_sniffer.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The window of 工具.exe: a page address to search, or pasted text, and the
// manifest addresses found, each ready to copy for Quenlo's manifest box.
// Object names of the controls: PageEdit, SniffButton, StopButton, PasteEdit,
// SearchTextButton, ProgressBar (shown only while a search runs),
// StatusLabel, AddressTable (a CopyButton in each row).
class SnifferWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SnifferWindow(SniffLimits limits = {}, QWidget* parent = nullptr);

  // Puts address on the clipboard (and the X11 selection, where there is one).
  void CopyAddress(const QString& address);

 private:
  QWidget* BuildPageRow();
  void ApplyStyle();
  void StartSniff();
  void SearchPastedText();
  void ShowPastedScan(const ManifestScan& scan);
  void ClearAddresses();
  void AddAddress(const QString& address);
  void ShowProgress(int done, int total);
  void ShowOutcome(const SniffOutcome& outcome);
  void SetStatus(const QString& text, bool is_error);
  void SetRunning(bool running);
  QSize CopyButtonSize() const;

  PageSniffer sniffer_;
  QLineEdit* page_edit_ = nullptr;
  QPushButton* sniff_button_ = nullptr;
  QPushButton* stop_button_ = nullptr;
  QPlainTextEdit* paste_edit_ = nullptr;
  QPushButton* search_text_button_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QLabel* status_label_ = nullptr;
  QTableWidget* address_table_ = nullptr;
};
