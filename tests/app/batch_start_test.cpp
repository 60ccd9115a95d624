// A batch file started from a process like Quenlo's: a Qt application whose
// other threads allocate and convert text while the batch starts. Each batch
// runs a script that records the program that started it, which must be the
// batch interpreter program and not a forked copy of this one.
#include <QAtomicInt>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include "util/ansi.h"
#include "util/launch.h"

class BatchStartTest : public QObject {
  Q_OBJECT

 private slots:
  void runsTheBatchInAProgramOfItsOwnWhileThreadsRun();
};

void BatchStartTest::runsTheBatchInAProgramOfItsOwnWhileThreadsRun() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString parent = folder.filePath("parent.txt");
  QFile script(folder.filePath("parent.sh"));
  QVERIFY(script.open(QIODevice::WriteOnly));
  script.write("readlink /proc/$PPID/exe > '" + parent.toUtf8() + "'\n");
  script.close();
  QFile batch(folder.filePath("run.bat"));
  QVERIFY(batch.open(QIODevice::WriteOnly));
  batch.write("@echo off\r\nsh \"" + script.fileName().toUtf8() + "\"\r\n");
  batch.close();
  const std::string command_line =
      "\"" + util::Ansi(batch.fileName().replace('/', '\\').toStdString()) + "\"";

  // Threads that hold the allocator's and the converter's locks again and
  // again, as Qt's and the program's own threads do.
  QAtomicInt stop = 0;
  QThreadPool pool;
  pool.setMaxThreadCount(4);
  for (int i = 0; i < pool.maxThreadCount(); ++i) {
    pool.start([&stop] {
      while (!stop.loadRelaxed()) {
        std::string text = util::Ansi("正在下载...请等待");
        QByteArray copy(text.data(), static_cast<qsizetype>(text.size()));
        copy.append(QByteArray(4096, 'x'));
      }
    });
  }

  for (int run = 0; run < 20; ++run) {
    QFile::remove(parent);
    QVERIFY(RunCommandLine(command_line, /*wait=*/true, 1));
    QFile record(parent);
    QVERIFY2(record.open(QIODevice::ReadOnly), "the batch did not run");
    QCOMPARE(QFileInfo(QString::fromUtf8(record.readAll().trimmed())).fileName(),
             QStringLiteral("quenlo-batch"));
  }
  stop.storeRelaxed(1);
  pool.waitForDone();
}

QTEST_MAIN(BatchStartTest)
#include "batch_start_test.moc"
