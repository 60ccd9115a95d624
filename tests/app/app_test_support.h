#pragma once

#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/job_paths.h"
#include "app/qt/main_window.h"

// A private world for one test of Quenlo's windows: its own folder as the
// current directory (where Quenlo finds "工具.exe" and "使用说明.txt"), its own
// temporary folder (TMPDIR, so the job's paths are private), a recorder that answers
// every message box, and a recording xdg-open first on PATH, so that nothing
// reaches the desktop.
class AppTestWorld {
 public:
  struct Box {
    std::string text;
    int flags;
    std::string title;
    std::string status;  // the status bar's text while the box was open
  };

  AppTestWorld();
  ~AppTestWorld();
  AppTestWorld(const AppTestWorld&) = delete;
  AppTestWorld& operator=(const AppTestWorld&) = delete;

  QString Path(const QString& name) const { return folder_.filePath(name); }

  // Opens the main window as start-up does and waits until it is active;
  // nullptr when the world or the window could not be made.
  std::unique_ptr<MainWindow> Open();
  // The job's paths of the window that Open() made.
  const JobPaths& job_paths() const { return job_paths_; }

  // Puts the stand-in sniffing tool into the folder as 工具.exe.
  bool PlaceStandInTool();
  // An empty 使用说明.txt in the world, for the commands that open it.
  bool PlaceInstructions();
  // Starts another copy of the stand-in tool ourselves; its pid, or 0.
  qint64 StartTool();
  // Pids that the stand-in tools of this folder wrote, in start order.
  QList<qint64> ToolPids() const;

  // Starts a process named php.exe (sleep under that name); its pid, or 0.
  qint64 StartPhp();

  // The recording xdg-open ends with `code` (0 unless told).
  void SetOpenerExit(int code);
  // Leaves no xdg-open on PATH at all (PATH is the world's own bin folder).
  bool RemoveOpener();

  // What the desktop was asked to open; complete once no process named
  // xdg-open runs.
  QStringList OpenedTargets() const;

  std::vector<Box> boxes;
  // Run while each box is open, after it has been recorded.
  std::function<void()> inside_box;

 private:
  bool PlaceRecordingOpener();

  QTemporaryDir folder_;
  JobPaths job_paths_;
  bool valid_ = false;
  QString old_current_;
  QByteArray old_tmpdir_;
  QByteArray old_path_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

// A Windows-form ANSI path of the program as a native path.
QString NativePath(const std::string& ansi_path);

// The file's bytes, or nothing when it cannot be read.
QByteArray ReadAll(const QString& path);

// True while the process exists and has not ended (a zombie has ended). A
// process that goes while its entry is read counts as ended.
bool IsAlive(qint64 pid);

// Pids of the live processes whose name is `name`.
QList<qint64> PidsNamed(const QString& name);

// Calls open(), which runs a modal loop; once a modal window is up, calls
// inside() with it from within that loop. If inside() leaves the window
// open, it is closed, so that open() returns. True if inside() ran.
bool RunWhileModal(const std::function<void()>& open,
                   const std::function<void(QWidget* modal)>& inside);

// Counts the ticks of the main window's PollTimer.
class TickCounter {
 public:
  explicit TickCounter(MainWindow* window);
  int count() const { return count_; }

 private:
  QObject connection_;  // ends the counting with the counter
  int count_ = 0;
};
