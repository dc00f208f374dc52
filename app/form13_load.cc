// Loading a file into the box: one probe says what the file is, and a file the box's check
// refuses that a format's reader reads asks whether its vertices go in instead.
#include <QTextDocument>
#include <memory>

#include "app/application_title.h"
#include "app/background_work.h"
#include "app/box_document.h"
#include "app/form13.h"
#include "app/local_files.h"
#include "app/memo_edit.h"
#include "app/qt_text.h"
#include "app/user_dialogs.h"
#include "conversion/input/seven_line_source.h"
#include "conversion/messages/user_texts.h"
#include "conversion/readers/open_input.h"
#include "conversion/readers/probe.h"

namespace pelmora {
namespace {

// `path` opened with `reading`, with every block it reads reported to `progress`.
std::unique_ptr<OpenedInput> OpenReported(const std::string& path, Reading reading, int code_page,
                                          WorkProgress& progress) {
  std::unique_ptr<OpenedInput> input = OpenInput(path, reading, code_page);
  const std::uint64_t size = input->Size();
  input->ObserveReading([&progress, size](std::uint64_t read) { progress.Report(read, size); });
  return input;
}

// The file's text from its start, for the box, on the worker: the text a probe stopped reading
// once it was refused, wanted after all.
std::unique_ptr<QTextDocument> ReadText(const std::string& path, int code_page,
                                        qsizetype capacity, WorkProgress& progress,
                                        QThread* owner) {
  std::unique_ptr<OpenedInput> input = OpenReported(path, Reading::kWindow, code_page, progress);
  BoxDocumentBuilder builder(capacity);
  input->StreamText([&builder](std::u16string_view piece) { builder.Append(piece); });
  if (builder.TooLong()) throw EInvalidOperation();
  return builder.Finish(owner);
}

// Whether the probe's answer asks the user before the box is filled.
bool Asks(const FileProbe& probe) {
  return probe.kind == FileProbe::Kind::kFormat && probe.format->question != nullptr;
}

}  // namespace

// The file's text into the box; a file whose text the box's check refuses asks first whether
// its vertices go in instead, when the general PLY reader, the text table reader or the LAS
// reader reads it, and names the reader's reason when a PLY or LAS file cannot be read.
// Cancelled, everything stays as it was before the load. The probe stops reading a text that
// its first lines refuse, so that a format's file is read through once for its vertices or,
// when the box is to have its text after all, once more for that: two passes at most.
bool TForm13::LoadIntoMemo(const QString& path) {
  std::unique_ptr<QTextDocument> loaded;
  FileProbe probe;
  std::uint64_t file_size = 0;
  WorkProgress progress(report_observer_);
  progress.SetSubject(path);
  const std::string local = LocalPath(path);
  const qsizetype capacity = Memo1->Capacity();
  QThread* const window_thread = thread();
  const bool ended = RunWork(texts::kLoadingFile, progress, [&] {
    BoxDocumentBuilder builder(capacity);
    ProbeText text;
    text.piece = [&](std::u16string_view piece) { builder.Append(piece); };
    text.accepted = [&] {
      if (builder.TooLong()) throw EInvalidOperation();
      return builder.HeaderAccepted();
    };
    text.refused = [&] { return builder.HeaderRefused(); };
    text.checkpoint = [&] { progress.ThrowIfCancelled(); };
    text.progress = [&](std::uint64_t read, std::uint64_t size) { progress.Report(read, size); };
    probe = Probe(local, code_page_, text);
    file_size = progress.Total();
    if (probe.text_whole) {
      loaded = builder.Finish(window_thread);
    } else if (!Asks(probe)) {
      loaded = ReadText(local, code_page_, capacity, progress, window_thread);
    }
  });
  // A load asked to stop just as it ended stops all the same: nothing has changed yet.
  if (!ended || progress.Cancelled()) return false;
  if (Asks(probe)) {
    QString question = ToQString(*probe.format->question);
    if (!probe.format->declares_count) {
      // Read through for its count: the question says how many points the box would hold and
      // what they would take, since "いいえ" gives the text, which cannot be converted as it is.
      question +=
          QLatin1Char('\n') + ToQString(texts::PointsAndBoxMemory(
                                  probe.vertices, BoxMemoryEstimate(file_size, probe.vertices)));
    }
    if (Dialogs().Ask(this, ApplicationTitle(), question)) {
      loaded.reset();  // the file's text is not wanted: its room goes to the vertices
      return ReadVerticesIntoMemo(path, probe.reading, probe.vertices);
    }
    if (!loaded && !ReadTextAgain(path, loaded)) return false;
  }
  Memo1->TakeDocument(std::move(loaded));
  ShowFileInTitle(path);
  if (!probe.reason.empty()) ShowMessageBox(texts::UnsupportedFormatBecause(probe.reason));
  return true;
}

// The file's text once more, for "いいえ" to the question; false when the load was cancelled.
bool TForm13::ReadTextAgain(const QString& path, std::unique_ptr<QTextDocument>& loaded) {
  WorkProgress progress(report_observer_);
  progress.SetSubject(path);
  const std::string local = LocalPath(path);
  const qsizetype capacity = Memo1->Capacity();
  QThread* const window_thread = thread();
  const bool ended = RunWork(texts::kLoadingFile, progress, [&] {
    loaded = ReadText(local, code_page_, capacity, progress, window_thread);
  });
  return ended && !progress.Cancelled();
}

// The vertices `reading`'s reader reads from the file, into the box as the seven-line text that
// `pelmora-cli --read` hands its run: the header, then one line "X Y Z" per vertex, each line
// ending in CR LF. A table's header names the `counted` vertices, as it declares none itself.
bool TForm13::ReadVerticesIntoMemo(const QString& path, Reading reading, std::uint64_t counted) {
  std::unique_ptr<QTextDocument> loaded;
  std::uint64_t left_out = 0;
  std::u16string failure;
  WorkProgress progress(report_observer_);
  progress.SetSubject(path);
  const std::string local = LocalPath(path);
  const qsizetype capacity = Memo1->Capacity();
  QThread* const window_thread = thread();
  const bool ended = RunWork(texts::kLoadingFile, progress, [&] {
    std::unique_ptr<OpenedInput> input = OpenReported(local, reading, code_page_, progress);
    VertexSource* vertices = input->Vertices();
    if (vertices == nullptr) {  // the file changed since it was looked at
      failure = texts::kUnsupportedFormat;
      return;
    }
    BoxDocumentBuilder builder(capacity);
    const std::uint64_t total =
        FormatOf(reading)->declares_count ? input->DeclaredVertices() : counted;
    SevenLineSource lines(*vertices, total);
    try {
      std::u16string_view line;
      std::uint64_t lines_taken = 0;
      while (lines.Next(line) && !builder.TooLong()) {
        builder.Append(line);
        builder.Append(u"\r\n");
        // The seven-line text's header takes its first seven lines; every other is a vertex.
        if (++lines_taken > 7) progress.ReportPoints(lines_taken - 7, total);
      }
    } catch (const EFormatError& error) {
      failure = texts::UnsupportedFormatBecause(error.Message());
      return;
    }
    if (builder.TooLong()) throw EInvalidOperation();
    left_out = vertices->LeftOut();
    loaded = builder.Finish(window_thread);
  });
  if (!ended || progress.Cancelled()) return false;
  if (!failure.empty()) {
    // The box keeps what it had, and so does the name it is converted beside.
    ShowMessageBox(failure);
    return false;
  }
  Memo1->TakeDocument(std::move(loaded));
  ShowFileInTitle(path);
  if (left_out > 0) ShowMessageBox(texts::VerticesLeftOutOfBox(left_out));
  return true;
}
}  // namespace pelmora
