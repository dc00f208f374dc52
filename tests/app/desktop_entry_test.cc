// How a desktop starts Pelmora for a PLY file: the desktop entry hands it the file and names
// the PLY file type, and the installed file type definition recognises PLY files by name and
// by their first bytes.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

namespace pelmora {

class DesktopEntryTest : public QObject {
  Q_OBJECT

 private:
  // The entry's key=value lines of its [Desktop Entry] group.
  static QMap<QString, QString> DesktopEntry() {
    QFile file(QStringLiteral(PELMORA_APP_DIR "/pelmora.desktop"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QMap<QString, QString> keys;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (lines.value(0) != u"[Desktop Entry]") return {};
    for (const QString& line : lines.mid(1)) {
      if (line.startsWith(u'[')) break;
      const qsizetype equals = line.indexOf(u'=');
      if (equals > 0) keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
  }

  QTemporaryDir data_;

 private slots:
  // The file type database reads the installed definition alone, as a system without one of
  // its own would (set before the database is first used).
  void initTestCase() {
    QVERIFY(data_.isValid());
    QVERIFY(QDir().mkpath(data_.filePath("mime/packages")));
    QVERIFY(QFile::copy(QStringLiteral(PELMORA_APP_DIR "/pelmora-ply.xml"),
                        data_.filePath("mime/packages/pelmora-ply.xml")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data_.filePath("home")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data_.path()));
  }

  void entryOpensAFileOfThePlyType() {
    const QMap<QString, QString> entry = DesktopEntry();
    QCOMPARE(entry.value("Type"), QStringLiteral("Application"));
    QCOMPARE(entry.value("Exec"), QStringLiteral("Pelmora %f"));
    QCOMPARE(entry.value("MimeType"), QStringLiteral("model/x-ply;"));
  }

  void plyFilesAreRecognised_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isPly");
    const QByteArray ply = "ply\nformat ascii 1.0\nelement vertex 0\nend_header\n";
    QTest::newRow("by name") << "scan.ply" << QByteArray("anything") << true;
    QTest::newRow("by name, capitals") << "SCAN.PLY" << ply << true;
    QTest::newRow("by its first bytes, no extension") << "scan" << ply << true;
    QTest::newRow("other text") << "notes" << QByteArray("plain words\n") << false;
    QTest::newRow("ply later in the file") << "notes" << QByteArray(" ply\n") << false;
  }
  void plyFilesAreRecognised() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isPly);
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const QMimeType found = QMimeDatabase().mimeTypeForFile(file.fileName());
    QCOMPARE(found.name() == u"model/x-ply", isPly);
    if (isPly) QVERIFY(found.suffixes().contains(QStringLiteral("ply")));
  }
};

}  // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::DesktopEntryTest)
#include "desktop_entry_test.moc"
