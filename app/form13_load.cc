// Loading a file into the box: one probe says what the file is, and a file the box's check
// refuses that a format's reader reads asks whether its vertices go in instead.
#include <QTextDocument>
#include <algorithm>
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

// The lines an excerpt shows of a cloud the box cannot hold: the header and the first vertices.
constexpr std::uint64_t kExcerptLines = 7 + 1000;
// At most this many units of a text are kept for its excerpt.
constexpr std::size_t kExcerptUnits = std::size_t{1} << 16;

// The first lines of a cloud, each ending in CR LF, for its excerpt.
struct Excerpt {
  std::u16string lines;
  std::uint64_t count = 0;
};

// The units of an excerpt's lines in a box of `capacity` units: half of it, the rest left to
// the excerpt's marks.
std::size_t ExcerptBudget(qsizetype capacity) {
  return std::min(kExcerptUnits, std::size_t(capacity / 2));
}

// The whole lines at the beginning of `head`, a text's first units, up to kExcerptLines of them
// and `budget` units.
Excerpt ExcerptOfText(std::u16string_view head, std::size_t budget) {
  Excerpt excerpt;
  head = head.substr(0, head.find(u'\0'));  // where the box's text would end
  std::size_t begin = 0;
  while (excerpt.count < kExcerptLines) {
    const std::size_t end = head.find_first_of(u"\r\n", begin);
    if (end == std::u16string_view::npos) break;
    if (excerpt.lines.size() + (end - begin) + 2 > budget) break;
    excerpt.lines.append(head.substr(begin, end - begin)).append(u"\r\n");
    ++excerpt.count;
    begin = end + (head.substr(end, 2) == u"\r\n" ? 2 : 1);
  }
  return excerpt;
}

// The first lines of the seven-line text of the `total` vertices `reading` reads from the file,
// and whether the whole text would fit in a box of `capacity` units, judged by those lines.
struct VertexSample {
  Excerpt excerpt;
  bool fits = true;
};

VertexSample SampleVertices(const std::string& path, Reading reading, std::uint64_t total,
                            int code_page, qsizetype capacity) {
  VertexSample sample;
  try {
    std::unique_ptr<OpenedInput> input = OpenInput(path, reading, code_page);
    VertexSource* vertices = input->Vertices();
    if (vertices == nullptr) return sample;  // the load itself says what became of the file
    SevenLineSource lines(*vertices, total);
    const std::size_t budget = ExcerptBudget(capacity);
    std::u16string_view line;
    std::uint64_t taken = 0;  // the lines sampled
    std::uint64_t units = 0;  // theirs, as the box counts them: one for each line break
    bool ended = true;
    while (lines.Next(line)) {
      if (taken == kExcerptLines) {
        ended = false;
        break;
      }
      // The excerpt shows the lines from the first, as many as its budget takes.
      if (sample.excerpt.count == taken &&
          sample.excerpt.lines.size() + line.size() + 2 <= budget) {
        sample.excerpt.lines.append(line).append(u"\r\n");
        ++sample.excerpt.count;
      }
      ++taken;
      units += line.size() + 1;
    }
    if (ended) {
      sample.fits = units <= std::uint64_t(capacity);
    } else {
      // The vertices' lines are alike: those sampled, the header's included, tell the whole.
      const long double per_vertex = (long double)(units) / (long double)(taken - 7);
      sample.fits = per_vertex * (long double)(total) <= (long double)(capacity);
    }
  } catch (const EFormatError&) {
    // A fault so early is the full read's to report, as it always was.
    sample = VertexSample();
  }
  return sample;
}

// Whether the seven-line text of `points` vertices read from a file of `file_size` bytes fits in
// a box of `capacity` units, whatever their digits: a vertex's line is its file's text, or the
// texts of three numbers (each at most 32 units) that a binary file holds. A cloud of millions
// of points fits without a look at its vertices, and its file is opened no more often than
// before.
bool SurelyFits(std::uint64_t file_size, std::uint64_t points, qsizetype capacity) {
  constexpr long double kHeaderUnits = 256;
  constexpr long double kUnitsPerVertex = 3 * 32 + 2;
  const long double most =
      kHeaderUnits + std::max((long double)(file_size) + 2.0L * points, kUnitsPerVertex * points);
  return most <= (long double)(capacity);
}

// A seven-line text is judged by its first bytes: one whose text, at the rate of those, would
// far outrun the box is converted from its file without filling the box first (some 4 GB for
// 2^31 units). One that comes near the box's capacity is read on, and refused by the box only
// once it holds more than that.
constexpr std::uint64_t kJudgedAfterBytes = std::uint64_t{8} << 20;
bool FarTooLong(std::uint64_t units, std::uint64_t bytes_read, std::uint64_t file_size,
                qsizetype capacity) {
  if (bytes_read == 0 || file_size == 0) return false;
  const long double projected =
      (long double)(units) * (long double)(file_size) / (long double)(bytes_read);
  return projected > 1.05L * (long double)(capacity);
}

// Ends the probe's reading of a text the box cannot hold once its header is known to be
// accepted: the text is converted from the file, if at all, and need not be read on.
struct TooLongForBox {};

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
  // A seven-line text longer than the box takes, and the beginning of it that an excerpt shows.
  bool too_long_text = false;
  std::u16string head;
  VertexSample sample;
  const bool ended = RunWork(texts::kLoadingFile, progress, [&] {
    BoxDocumentBuilder builder(capacity);
    ProbeText text;
    std::uint64_t bytes_read = 0;
    std::uint64_t units_seen = 0;
    bool judged = false;
    text.piece = [&](std::u16string_view piece) {
      if (head.size() < kExcerptUnits) head.append(piece.substr(0, kExcerptUnits - head.size()));
      builder.Append(piece);
      units_seen += piece.size();
      if (builder.TooLong() && builder.HeaderAccepted()) throw TooLongForBox();
      if (!judged && bytes_read >= kJudgedAfterBytes && builder.HeaderAccepted()) {
        judged = true;
        if (FarTooLong(units_seen, bytes_read, progress.Total(), capacity)) throw TooLongForBox();
      }
    };
    text.accepted = [&] {
      if (builder.TooLong()) throw EInvalidOperation();
      return builder.HeaderAccepted();
    };
    text.refused = [&] { return builder.HeaderRefused(); };
    text.checkpoint = [&] { progress.ThrowIfCancelled(); };
    text.progress = [&](std::uint64_t read, std::uint64_t size) {
      bytes_read = read;
      progress.Report(read, size);
    };
    try {
      probe = Probe(local, code_page_, text);
    } catch (const TooLongForBox&) {
      too_long_text = true;
      return;
    }
    file_size = progress.Total();
    if (probe.text_whole) {
      loaded = builder.Finish(window_thread);
    } else if (!Asks(probe)) {
      loaded = ReadText(local, code_page_, capacity, progress, window_thread);
    }
    if (Asks(probe) && !SurelyFits(file_size, probe.vertices, capacity)) {
      sample = SampleVertices(local, probe.reading, probe.vertices, code_page_, capacity);
    }
  });
  // A load asked to stop just as it ended stops all the same: nothing has changed yet.
  if (!ended || progress.Cancelled()) return false;
  if (too_long_text) {
    // Converted as pelmora-cli converts it, from the file; "いいえ" refuses it as it always was.
    if (!Dialogs().Ask(this, ApplicationTitle(),
                       ToQString(texts::kConvertTooLongTextFromFileQuestion))) {
      throw EInvalidOperation();
    }
    const Excerpt excerpt = ExcerptOfText(head, ExcerptBudget(capacity));
    ShowFileExcerpt(path, Reading::kWindow, excerpt.lines, excerpt.count);
    return true;
  }
  if (Asks(probe)) {
    QString question = ToQString(*probe.format->question);
    if (!probe.format->declares_count) {
      // Read through for its count: the question says how many points the box would hold and
      // what they would take, since "いいえ" gives the text, which cannot be converted as it is.
      question +=
          QLatin1Char('\n') + ToQString(texts::PointsAndBoxMemory(
                                  probe.vertices, BoxMemoryEstimate(file_size, probe.vertices)));
    }
    if (!sample.fits) question += QLatin1Char('\n') + ToQString(texts::kVerticesConvertedFromFile);
    if (Dialogs().Ask(this, ApplicationTitle(), question)) {
      loaded.reset();  // the file's text is not wanted: its room goes to the vertices
      if (!sample.fits) {
        ShowFileExcerpt(path, probe.reading, sample.excerpt.lines, sample.excerpt.count);
        return true;
      }
      return ReadVerticesIntoMemo(path, probe.reading, probe.vertices);
    }
    if (!loaded && !ReadTextAgain(path, loaded)) return false;
  }
  Memo1->TakeDocument(std::move(loaded));
  LeaveFileSource();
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
  LeaveFileSource();
  ShowFileInTitle(path);
  if (left_out > 0) ShowMessageBox(texts::VerticesLeftOutOfBox(left_out));
  return true;
}
}  // namespace pelmora
