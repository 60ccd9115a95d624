// The cost of the poll tick while a download runs, now that it also reads the
// downloader's status file and shows the progress: on the real main window
// (offscreen), with a php.exe running (a link to sleep) and a status file in
// the work folder that changes before every tick, as a busy download's does.
//
//   cmake --build build --target progress_tick_bench
//   build/bench/progress_tick_bench [ticks]
//
// Prints the spread of three costs: the channel alone (read, parse and show),
// the process lookup alone, and the whole tick (PollTick) with both.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/download_progress.h"
#include "app/download_watch.h"
#include "app/job_paths.h"
#include "app/qt/quenlo_app.h"
#include "util/ansi.h"
#include "util/process_by_name.h"

namespace {

using Clock = std::chrono::steady_clock;

QString Native(const std::string& ansi) {
  return QString::fromStdString(util::Utf8(ansi)).replace('\\', '/');
}

// Replaces the status file whole, as the downloader does.
void WriteStatus(const QString& work, int done) {
  const QByteArray text = QString(
                              "hds-status 1\nstate running\nstream vod\nfragments %1 300\n"
                              "bytes %2\nelapsed %3\nspeed 1250000\nmedia %4\n")
                              .arg(done)
                              .arg(qint64(done) * 104857)
                              .arg(done * 120)
                              .arg(done * 4000)
                              .toUtf8();
  QFile tmp(work + "/hds_status.txt.tmp");
  if (!tmp.open(QIODevice::WriteOnly) || tmp.write(text) != text.size()) std::exit(1);
  tmp.close();
  QFile::remove(work + "/hds_status.txt");
  if (!QFile::rename(work + "/hds_status.txt.tmp", work + "/hds_status.txt")) std::exit(1);
}

void Report(const char* what, std::vector<double> us) {
  std::sort(us.begin(), us.end());
  const auto at = [&](double q) { return us[std::min(us.size() - 1, size_t(q * us.size()))]; };
  std::printf("%-34s median %7.1f us   p99 %7.1f us   max %7.1f us\n", what, at(0.5), at(0.99),
              us.back());
}

std::vector<double> Time(int ticks, const QString& work, const std::function<void()>& step) {
  std::vector<double> us;
  for (int i = 0; i < ticks; ++i) {
    WriteStatus(work, i % 300);
    const auto start = Clock::now();
    step();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    QCoreApplication::processEvents();  // the repaint, as between real ticks
  }
  return us;
}

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir temp;
  qputenv("TMPDIR", temp.path().toLocal8Bit());
  QApplication application(argc, argv);
  JobPaths paths;
  auto window = OpenMainWindow(paths);
  const std::string work_folder = paths.WorkFolder();
  const QString work = Native(work_folder);
  QDir().mkpath(work);

  // A php.exe that runs for the whole measurement.
  QFile::link("/bin/sleep", temp.filePath("php.exe"));
  QProcess php;
  php.start(temp.filePath("php.exe"), {"600"});
  if (!php.waitForStarted() || !IsProcessRunning("php.exe")) return 1;

  Report("channel (read, parse, show)",
         Time(ticks, work, [&] { RefreshDownloadProgress(work_folder); }));
  Report("process lookup (IsProcessRunning)",
         Time(ticks, work, [] { (void)IsProcessRunning("php.exe"); }));
  Report("whole tick (PollTick)", Time(ticks, work, [&] { PollTick(paths); }));

  php.kill();
  php.waitForFinished();
  EndDownloadProgress();
  window.reset();
  return 0;
}
