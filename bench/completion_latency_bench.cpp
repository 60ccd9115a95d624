// From the download's end to the success box: the time from the moment the
// last php.exe has gone to the moment "下载成功!" opens, on the real main window
// (offscreen), for a 20 MB and a 200 MB video. Beside it, the cost of
// CopyOneFile alone on the same file, so that the figure can be set against
// its bound: one poll period plus the copy.
//
//   cmake --build build --target completion_latency_bench
//   build/bench/completion_latency/completion_latency_bench [runs]
//
// Each run starts a php.exe of its own (a link to sleep), arms the poll timer
// at 100 ms and at once ends that process: T0 is taken when it has been
// reaped, T1 when the box opens. The timer was armed just before the end, so
// the wait is close to a whole period, the worst case of a real download.
// Written data is synced before each timed run, not inside it. A run that
// another php.exe of the machine held up (the tick saw it and
// polled on) is left out and run again.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/job_paths.h"
#include "app/qt/quenlo_app.h"
#include "app/ui_operations.h"
#include "platform/linux/native_path.h"
#include "util/ansi.h"
#include "util/file_ops.h"
#include "util/program_location.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollPeriodMs = 100;
constexpr int kRunDeadlineMs = 30000;

// Writes out what earlier runs left dirty, so that no run pays for another's
// writeback and the copy in a run and the copy alone start alike.
void Sync() { QProcess::execute("sync", {}); }

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

struct Spread {
  double min, median, max;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

bool WriteRandomFile(const QString& path, size_t megabytes) {
  std::mt19937_64 random(42);
  std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
  std::ofstream out(path.toStdString(), std::ios::binary);
  for (size_t i = 0; i < megabytes && out; ++i) {
    for (auto& word : block) word = random();
    out.write(reinterpret_cast<const char*>(block.data()), block.size() * sizeof(block[0]));
  }
  return static_cast<bool>(out);
}

std::string AnsiPath(const QString& native) {
  return platform::FromNativePath(native.toUtf8().toStdString());
}

// The main window and what a run needs around it.
class Bench {
 public:
  Bench(MainWindow* window, QString work, QString php) : work_(work), php_(php) {
    QObject::connect(window->PollTimer(), &QTimer::timeout, [this] { ++ticks_; });
    SetMessageHook([this](const std::string& text, int, const std::string&) {
      box_at_ = Clock::now();
      box_text_ = text;
      ticks_at_box_ = ticks_;
    });
  }
  ~Bench() { SetMessageHook(nullptr); }

  // One download's end with `video` as the work folder's v.flv: milliseconds
  // from T0 to T1, or nothing when another php.exe held the run up.
  std::optional<double> Run(const QString& video) {
    const QString target = work_ + "/v.flv";
    QFile::remove(target);
    // A second name for the same data: the run starts with no write pending.
    std::error_code error;
    std::filesystem::create_hard_link(video.toStdString(), target.toStdString(), error);
    if (error) Fail("cannot place the video in the work folder");

    Sync();
    QProcess php;
    php.start(php_, {"600"});
    if (!php.waitForStarted()) Fail("cannot start php.exe");
    SetPollPeriod(kPollPeriodMs);
    php.kill();
    if (!php.waitForFinished()) Fail("php.exe did not end");
    const Clock::time_point ended = Clock::now();
    ticks_ = 0;
    box_text_.reset();

    QDeadlineTimer deadline(kRunDeadlineMs);
    // Blocks until an event comes; the running timer brings one each period.
    while (!box_text_ && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!box_text_) {
      SetPollPeriod(0);
      std::fprintf(stderr, "no box within %d ms: another php.exe runs here?\n", kRunDeadlineMs);
      return std::nullopt;
    }
    if (*box_text_ != util::Ansi("下载成功!")) Fail("the download was reported as failed");
    if (ticks_at_box_ > 0) return std::nullopt;
    return Ms(*box_at_ - ended);
  }

  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "completion_latency_bench: %s\n", what);
    std::exit(1);
  }

 private:
  QString work_;
  QString php_;
  int ticks_ = 0;
  int ticks_at_box_ = 0;
  std::optional<Clock::time_point> box_at_;
  std::optional<std::string> box_text_;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The explorer stand-in beside this program stays silent without it.
  qunsetenv("QUENLO_TEST_EXPLORER_RECORD");
  InitProgramLocation();

  QTemporaryDir scratch;  // under the caller's temporary folder, before ours is set
  if (!scratch.isValid() || !QDir(scratch.path()).mkpath("tmp/hds_tmp"))
    Bench::Fail("cannot make a temporary folder");
  qputenv("TMPDIR", scratch.filePath("tmp").toLocal8Bit());
  const QString php = scratch.filePath("php.exe");
  if (!QFile::link(QStandardPaths::findExecutable("sleep"), php)) Bench::Fail("no sleep to link");

  int qt_argc = 1;
  QApplication application(qt_argc, argv);
  const QString run_dir = QCoreApplication::applicationDirPath();
  if (!QDir(run_dir).mkpath("download")) Bench::Fail("cannot make the download folder");
  const QString result = run_dir + "/download/video.flv";

  JobPaths paths;
  std::unique_ptr<MainWindow> window = OpenMainWindow(paths);
  Bench bench(window.get(), scratch.filePath("tmp/hds_tmp"), php);

  std::printf("poll period %d ms, %d runs per size\n", kPollPeriodMs, runs);
  for (size_t megabytes : {20, 200}) {
    const QString video = scratch.filePath(QString("video-%1MB.flv").arg(megabytes));
    if (!WriteRandomFile(video, megabytes)) Bench::Fail("cannot write the video");

    std::vector<double> latencies;
    int held_up = 0;
    while (static_cast<int>(latencies.size()) < runs && held_up < runs) {
      if (std::optional<double> ms = bench.Run(video))
        latencies.push_back(*ms);
      else
        ++held_up;
    }
    if (latencies.empty()) Bench::Fail("every run was held up by another php.exe");

    std::vector<double> copies;
    for (int i = 0; i < runs; ++i) {
      Sync();
      const Clock::time_point start = Clock::now();
      CopyOneFile(AnsiPath(video), AnsiPath(result));
      copies.push_back(Ms(Clock::now() - start));
    }

    const Spread end = SpreadOf(latencies), copy = SpreadOf(copies);
    std::printf(
        "%zu MB video: end to box min/median/max %.1f / %.1f / %.1f ms (%zu runs, %d held up)\n",
        megabytes, end.min, end.median, end.max, latencies.size(), held_up);
    std::printf("%zu MB video: CopyOneFile alone min/median/max %.1f / %.1f / %.1f ms\n", megabytes,
                copy.min, copy.median, copy.max);
    std::printf("%zu MB video: bound (poll period + median copy) %.1f ms\n", megabytes,
                kPollPeriodMs + copy.median);
    QFile::remove(video);
  }
  QFile::remove(result);
  QDir(run_dir).rmdir("download");
  // The window goes without its closing: that would end the machine's first
  // 工具.exe and php.exe, which need not be ours.
  window.reset();
  return 0;
}
