#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

// Runs the searches of the sniffing tool on worker threads, so that its
// window stays live, and Stop works, while a large document is searched.
// The work holds copies of what it reads and must touch no widget and no
// object of the calling thread. Its result is handed to `done` in the
// calling thread's event loop, unless Cancel() came first.
class BackgroundScans : public QObject {
 public:
  explicit BackgroundScans(QObject* parent = nullptr) : QObject(parent) {}

  // Starts work() on a worker thread; done(result) runs in this thread.
  template <typename Work, typename Done>
  void Run(Work work, Done done);

  // Drops the result of every run started so far. A run that has not begun
  // is skipped; one that is under way finishes in the background unheard.
  void Cancel() {
    ++*generation_;
    pending_ = 0;
  }

  // Runs started since the last Cancel() whose result has not arrived yet.
  int Pending() const { return pending_; }

 private:
  std::shared_ptr<std::atomic<int>> generation_ = std::make_shared<std::atomic<int>>(0);
  int pending_ = 0;
};

template <typename Work, typename Done>
void BackgroundScans::Run(Work work, Done done) {
  using Result = std::invoke_result_t<Work&>;
  const int generation = generation_->load();
  ++pending_;
  auto* watcher = new QFutureWatcher<Result>(this);
  connect(watcher, &QFutureWatcherBase::finished, this,
          [this, watcher, generation, done = std::move(done)]() mutable {
            watcher->deleteLater();
            if (generation != generation_->load()) return;
            --pending_;
            done(watcher->result());
          });
  watcher->setFuture(QtConcurrent::run(
      [work = std::move(work), current = generation_, generation]() mutable -> Result {
        if (current->load() != generation) return Result{};
        return work();
      }));
}
