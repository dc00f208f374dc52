// The window ended while it saves onto a file system without unnamed temporaries
// (refuse_unnamed_files preloaded): the save is held inside its commit (hold_file_calls
// preloaded), the named temporary beside the drawing, when SIGTERM or SIGHUP comes or its
// display goes away. The window must remove it before it ends, by the signal as before, and
// leave the old drawing as it was.
// The window runs in a child: this program itself, started again with the folder to save in.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/form13.h"
#include "app/memo_edit.h"
#include "app/window_signals.h"
#include "fake_dialogs.h"
#include "tests/cli/held_file_call.h"

extern char** environ;

namespace pelmora {
namespace {

constexpr char kChildFolder[] = "PELMORA_WINDOW_SAVES_IN";

// A cloud big enough to take a moment to write, in the box's own text.
QString Cloud(int points) {
  QString text = "ply\r\nformat ascii 1.0\r\nelement vertex " + QString::number(points) +
                 "\r\nproperty float x\r\nproperty float y\r\nproperty float z\r\nend_header\r\n";
  for (int i = 0; i < points; ++i) {
    text += QString::number(i % 1000) + " " + QString::number(i % 777) + ".5 " +
            QString::number(i % 31) + "\r\n";
  }
  return text;
}

volatile std::sig_atomic_t display_gone = 0;

// The child: the window, as main starts it, converting the box into FOLDER/cloud.dxf. SIGUSR1
// stands for its display going away: Qt then calls exit() on the window's thread.
int SaveInTheWindow(int argc, char** argv, const QString& folder) {
  RemoveTemporariesWhenEnded();
  std::signal(SIGUSR1, [](int) { display_gone = 1; });
  QApplication app(argc, argv);
  QTimer display_watch;
  QObject::connect(&display_watch, &QTimer::timeout, [] {
    if (display_gone) std::exit(1);
  });
  display_watch.start(1);
  FakeDialogs dialogs;
  TForm13 form(TFormatSettings{u'.'}, 1252);
  form.show();
  form.Memo1->SetText(Cloud(20000).toStdU16String());
  form.OpenTextFileDialog1.SetFileName(QDir(folder).filePath("cloud.ply"));
  QTest::mouseClick(form.Button2, Qt::LeftButton);  // held inside, until the signal ends it
  return 3;
}

QStringList Names(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
}

}  // namespace

class WindowSignalTest : public QObject {
  Q_OBJECT

 private slots:
  void aSignalDuringASaveLeavesNoTemporary_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("exitStatus");  // minus the signal's number: ended by it
    QTest::newRow("SIGTERM") << SIGTERM << -SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP << -SIGHUP;
    QTest::newRow("the display gone") << SIGUSR1 << 1;
  }
  void aSignalDuringASaveLeavesNoTemporary() {
    QFETCH(int, signalNumber);
    QFETCH(int, exitStatus);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray old_drawing = "  0\r\nSECTION\r\n  0\r\nEOF\r\n";
    {
      QFile drawing(dir.filePath("cloud.dxf"));
      QVERIFY(drawing.open(QIODevice::WriteOnly));
      QCOMPARE(drawing.write(old_drawing), old_drawing.size());
    }
    // Held once the temporary is whole, before it is flushed and renamed.
    const cli_test::HeldFileCall held("fdatasync 1 before");
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      environment.push_back(*variable);
    }
    std::erase_if(environment, [](const std::string& v) { return v.rfind("LD_PRELOAD=", 0) == 0; });
    for (const std::string& variable : held.Environment()) environment.push_back(variable);
    environment.push_back(std::string(kChildFolder) + "=" + dir.path().toStdString());
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back(std::string("LD_PRELOAD=") + PELMORA_REFUSE_UNNAMED_FILES_PATH + ":" +
                          cli_test::HoldFileCallsLibrary());
    std::vector<char*> env;
    for (std::string& variable : environment) env.push_back(variable.data());
    env.push_back(nullptr);
    std::string program = QCoreApplication::applicationFilePath().toStdString();
    char* argv[] = {program.data(), nullptr};

    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execve("/proc/self/exe", argv, env.data());
      ::_exit(127);
    }
    QVERIFY(pid > 0);
    const bool was_held = held.WaitUntilHeld(std::chrono::seconds(120));
    QStringList during = Names(dir.path());
    ::kill(pid, was_held ? signalNumber : SIGKILL);
    const int status = WaitFor(pid);
    held.LetGo();
    QVERIFY(was_held);
    // The named temporary was there, beside the old drawing.
    QCOMPARE(during.size(), 2);
    QVERIFY2(during[0].startsWith(".cloud.dxf."), qPrintable(during.join(' ')));
    QCOMPARE(status, exitStatus);
    QCOMPARE(Names(dir.path()), QStringList{"cloud.dxf"});
    QFile drawing(dir.filePath("cloud.dxf"));
    QVERIFY(drawing.open(QIODevice::ReadOnly));
    QCOMPARE(drawing.readAll(), old_drawing);
  }
};

}  // namespace pelmora

int main(int argc, char** argv) {
  if (const char* folder = std::getenv(pelmora::kChildFolder)) {
    return pelmora::SaveInTheWindow(argc, argv, QString::fromLocal8Bit(folder));
  }
  QCoreApplication app(argc, argv);
  pelmora::WindowSignalTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_signal_test.moc"
