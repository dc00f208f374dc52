#include "app/form13.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "app/application_title.h"
#include "app/background_work.h"
#include "app/box_document.h"
#include "app/box_lines.h"
#include "app/error_box.h"
#include "app/local_files.h"
#include "app/memo_edit.h"
#include "app/screen_layout.h"
#include "app/user_dialogs.h"
#include "app/wait_cursor.h"
#include "conversion/files/safe_output_file.h"
#include "conversion/input/line_source.h"
#include "conversion/input/seven_line_source.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/readers/open_input.h"
#include "conversion/readers/probe.h"
#include "conversion/run/conversion_options.h"
#include "conversion/run/conversion_run.h"
#include "conversion/run/run_progress.h"
#include "conversion/view/view_texts.h"

namespace pelmora {
namespace {

// Client size at the design density.
constexpr int kClientWidth = 325;
constexpr int kClientHeight = 261;

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// A run's drawing grows by about this many document units' worth for each record of the frame,
// so that the progress of a large grid is weighed against that of the points.
constexpr std::uint64_t kUnitsPerFrameRecord = 40;

// `path` opened with `reading`, with every block it reads reported to `progress`.
std::unique_ptr<OpenedInput> OpenReported(const std::string& path, Reading reading, int code_page,
                                          WorkProgress& progress) {
  std::unique_ptr<OpenedInput> input = OpenInput(path, reading, code_page);
  const std::uint64_t size = input->Size();
  input->ObserveReading([&progress, size](std::uint64_t read) { progress.Report(read, size); });
  return input;
}

// Tahoma at 11 pixels (8 points at 96 dpi); Japanese captions come from Noto Sans CJK JP,
// which also stands in for Tahoma where that is missing.
QFont FormFont(double scale) {
  QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK JP"));
  QFont font(QStringLiteral("Tahoma"));
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK JP")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(Scaled(11, scale));
  return font;
}

// The first local file among dropped URLs.
std::optional<QString> DroppedFile(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return std::nullopt;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return std::nullopt;
}

// Copies a finished file to `target` through the engine's safe output: the old target stays
// whole until the copy is complete, wherever the two files lie.
bool CopyIntoPlace(const QString& from, const QString& target) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return false;
  SafeOutputFile out(LocalPath(target));
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty()) return false;  // a read error: the temporary goes, the target stays
    out.Write(std::string_view(chunk.constData(), std::size_t(chunk.size())));
  }
  return out.Commit();
}

// A caption wider than its control (a fallback font for the Japanese captions is wider than
// Tahoma) is condensed just enough to show whole, rather than clipped.
QString Caption(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

void FitCaption(QAbstractButton* control) {
  const int needed = control->sizeHint().width();
  const int text = control->fontMetrics().horizontalAdvance(control->text());
  const int room = control->width() - (needed - text);
  if (needed <= control->width() || text <= 0 || room <= 0) return;
  QFont font = control->font();
  // Glyphs keep whole-pixel widths, so the stretch in proportion can leave a pixel or two over
  // (the Windows style's box takes more room): a little narrower until it fits.
  constexpr int kNarrowest = 50;
  for (int stretch = std::max(kNarrowest, 100 * room / text);; --stretch) {
    font.setStretch(stretch);
    control->setFont(font);
    if (control->sizeHint().width() <= control->width() || stretch <= kNarrowest) return;
  }
}

}  // namespace

TForm13::TForm13(const TFormatSettings& format_settings, int code_page, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      format_settings_(format_settings),
      code_page_(code_page) {
  setObjectName(QStringLiteral("Form13"));
  setWindowTitle(QStringLiteral("Pelmora"));
  const double scale = DensityScale(QGuiApplication::primaryScreen());
  setFont(FormFont(scale));
  // The design's size, and never smaller; a larger window gives the text box the room (a
  // window manager may offer its maximise button whatever the window says, as openbox does).
  resize(Scaled(kClientWidth, scale), Scaled(kClientHeight, scale));
  setMinimumSize(size());
  BuildControls(scale);
  memo_margins_ =
      QSize(width() - Memo1->x() - Memo1->width(), height() - Memo1->y() - Memo1->height());
  setAcceptDrops(true);
  Memo1->viewport()->installEventFilter(this);
  FormCreate();
  Button1->setFocus();  // takes the focus when the window is first activated
}

TForm13::~TForm13() = default;

// A window made larger than the design gives the room to the text box; the controls above it
// stay where they are.
void TForm13::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Memo1 == nullptr) return;
  Memo1->resize(std::max(width() - memo_margins_.width() - Memo1->x(), 0),
                std::max(height() - memo_margins_.height() - Memo1->y(), 0));
}

void TForm13::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (centred_ || event->spontaneous()) return;
  centred_ = true;
  CentreOnScreen();
}

// A window manager adds its frame only once the window is on the screen, so the first
// centring saw the inner size alone and put the frame half a title bar too high. The first
// move or paint that finds the frame there centres the window again, once, by its outer size.
bool TForm13::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (centred_ && !centred_by_frame_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Paint) &&
      !FrameMarginsOf(this).isNull()) {
    CentreOnScreen();
  }
  return handled;
}

// Centred by its outer size in the work area of its screen.
void TForm13::CentreOnScreen() {
  const QMargins frame = FrameMarginsOf(this);
  centred_by_frame_ = !frame.isNull();
  PlaceFramed(this, CentredTopLeft(WorkAreaOf(this), size().grownBy(frame)), frame, size());
}

void TForm13::BuildControls(double scale) {
  const auto place = [&](QWidget* control, const char* name, int left, int top, int width,
                         int height) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(Scaled(left, scale), Scaled(top, scale), Scaled(width, scale),
                         Scaled(height, scale));
  };
  const auto button = [&](const char* name, const QString& caption, int left) {
    auto* b = new QPushButton(caption, this);
    place(b, name, left, 8, 75, 25);
    b->setAutoDefault(true);  // a focused button is clicked by Enter as well as Space
    return b;
  };
  const auto check_box = [&](const char* name, const QString& caption, int left, int width) {
    auto* c = new QCheckBox(caption, this);
    place(c, name, left, 45, width, 17);
    c->setChecked(true);
    return c;
  };

  Button1 = button("Button1", QStringLiteral("Open PLY"), 8);

  Memo1 = new MemoEdit(this);
  place(Memo1, "Memo1", 8, 72, 311, 185);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setTabChangesFocus(true);

  Button2 = button("Button2", QStringLiteral("to DXF"), 84);
  CheckBox1 = check_box("CheckBox1", Caption(texts::kFlipYCaption), 8, 56);
  CheckBox2 = check_box("CheckBox2", Caption(texts::kFlipZCaption), 89, 56);
  CheckBox3 = check_box("CheckBox3", Caption(texts::kMeshCaption), 165, 76);

  Edit1 = new QLineEdit(QStringLiteral("50.0"), this);
  place(Edit1, "Edit1", 247, 43, 50, 21);
  Edit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Edit1->setMaxLength(std::numeric_limits<int>::max());  // no limit of its own
  // Digits go straight into the box, never through a composition window.
  Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);

  Label1 = new QLabel(QStringLiteral("mm"), this);
  place(Label1, "Label1", 303, 46, 16, 13);

  // A static text is as wide as its text, as a label that sizes itself would be, and ends
  // inside the window's margin, where the text box ends.
  const int label_width = std::max(Label1->width(), Label1->sizeHint().width());
  const int memo_right = Memo1->x() + Memo1->width();
  Label1->setGeometry(std::min(Label1->x(), memo_right - label_width), Label1->y(), label_width,
                      Label1->height());
  for (QCheckBox* option : {CheckBox1, CheckBox2, CheckBox3}) FitCaption(option);

  QWidget::setTabOrder(Button1, Memo1);
  QWidget::setTabOrder(Memo1, Button2);
  QWidget::setTabOrder(Button2, CheckBox1);
  QWidget::setTabOrder(CheckBox1, CheckBox2);
  QWidget::setTabOrder(CheckBox2, CheckBox3);
  QWidget::setTabOrder(CheckBox3, Edit1);
  ViewButton = button("ViewButton", Caption(texts::kViewCaption), 244);  // app/view/
  QWidget::setTabOrder(Edit1, ViewButton);

  // A second action waits for the one under way: its click is not taken.
  connect(Button1, &QPushButton::clicked, this, [this] {
    if (!Working()) RunGuarded(this, [this] { Button1Click(); });
  });
  connect(Button2, &QPushButton::clicked, this, [this] {
    if (!Working()) RunGuarded(this, [this] { Button2Click(); });
  });
  connect(ViewButton, &QPushButton::clicked, this, [this] {
    if (!Working()) RunGuarded(this, [this] { ShowView(); });
  });
  // Ctrl+O opens the dialog, as "Open PLY" does.
  auto* open = new QShortcut(QKeySequence::Open, this);
  connect(open, &QShortcut::activated, this, [this] {
    if (!Working()) RunGuarded(this, [this] { Button1Click(); });
  });
}

void TForm13::FormCreate() { Memo1->SetText(u""); }

void TForm13::Button1Click() {
  const QString file_name = OpenTextFileDialog1.FileName();
  const int filter_index = OpenTextFileDialog1.FilterIndex();
  if (!OpenTextFileDialog1.Execute(this)) return;
  if (!LoadIntoMemo(OpenTextFileDialog1.FileName())) {
    OpenTextFileDialog1.SetFileName(file_name);  // a cancelled load changes nothing
    OpenTextFileDialog1.SetFilterIndex(filter_index);
  }
}

void TForm13::OpenFile(const QString& path) {
  if (Working()) return;
  const QString file_name = OpenTextFileDialog1.FileName();
  const QString full_path = QFileInfo(path).absoluteFilePath();
  OpenTextFileDialog1.SetFileName(full_path);
  if (!LoadIntoMemo(full_path)) OpenTextFileDialog1.SetFileName(file_name);
}

void TForm13::OpenFromCommandLine(const QStringList& arguments) {
  if (arguments.size() < 2) return;
  // Queued, so that the window is on the screen before the file is read.
  QMetaObject::invokeMethod(
      this, [this, path = arguments[1]] { RunGuarded(this, [&] { OpenFile(path); }); },
      Qt::QueuedConnection);
}

bool TForm13::RunWork(std::u16string_view label, WorkProgress& progress,
                      const std::function<void()>& work) {
  // The box must hold still while the work reads it, or until a load replaces it.
  const bool was_read_only = Memo1->isReadOnly();
  Memo1->setReadOnly(true);
  work_ = &progress;
  bool ended = false;
  try {
    ended = RunOffTheWindowThread(this, ApplicationTitle(), ToQString(label), progress, work,
                                  [this] { WorkBegins(); });
  } catch (...) {
    work_ = nullptr;
    Memo1->setReadOnly(was_read_only);
    if (closing_) {
      QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
      return false;
    }
    throw;
  }
  work_ = nullptr;
  Memo1->setReadOnly(was_read_only);
  if (closing_) {
    // Closed while it worked: nothing more is shown, and the window closes once the handler
    // has returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return false;
  }
  return ended;
}

void TForm13::closeEvent(QCloseEvent* event) {
  if (work_ == nullptr) {
    QWidget::closeEvent(event);
    return;
  }
  closing_ = true;
  work_->Cancel();
  event->ignore();
}

// The file's text into the box; a file whose text the box's check refuses asks first whether
// its vertices go in instead, when the general PLY reader, the text table reader or the LAS
// reader reads it, and names the reader's reason when a PLY or LAS file cannot be read.
// Cancelled, everything stays as it was before the load.
bool TForm13::LoadIntoMemo(const QString& path) {
  std::unique_ptr<QTextDocument> loaded;
  FileProbe probe;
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
    text.checkpoint = [&] { progress.ThrowIfCancelled(); };
    text.progress = [&](std::uint64_t read, std::uint64_t size) { progress.Report(read, size); };
    probe = Probe(local, code_page_, text);
    loaded = builder.Finish(window_thread);
  });
  // A load asked to stop just as it ended stops all the same: nothing has changed yet.
  if (!ended || progress.Cancelled()) return false;
  if (probe.kind == FileProbe::Kind::kFormat && probe.format->question != nullptr) {
    if (Dialogs().Ask(this, ApplicationTitle(), ToQString(*probe.format->question))) {
      loaded.reset();  // the file's text is not wanted: its room goes to the vertices
      return ReadVerticesIntoMemo(path, probe.reading, probe.vertices);
    }
  }
  Memo1->TakeDocument(std::move(loaded));
  ShowFileInTitle(path);
  if (!probe.reason.empty()) ShowMessageBox(texts::UnsupportedFormatBecause(probe.reason));
  return true;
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

void TForm13::ShowFileInTitle(const QString& path) {
  setWindowTitle(QStringLiteral("Pelmora - ") + QFileInfo(path).fileName());
}

void TForm13::WorkBegins() {
  if (work_observer_) work_observer_();
}

void TForm13::Button2Click() {
  UserChoices choices;
  choices.FlipY = CheckBox1->isChecked();
  choices.FlipZ = CheckBox2->isChecked();
  choices.MakeMesh = CheckBox3->isChecked();
  const QString pitch = Edit1->text();
  choices.PitchText.assign(reinterpret_cast<const char16_t*>(pitch.utf16()),
                           std::size_t(pitch.size()));
  choices.PitchSeparator = format_settings_.DecimalSeparator;  // as the box is typed in
  ConversionOptions options;
  options.Choices = choices;
  options.Process = {format_settings_, code_page_, UsableCores()};

  const QString& source = OpenTextFileDialog1.FileName();
  if (source.isEmpty()) {
    ConvertToChosenFile(options);
    return;
  }
  options.OutputPath = OutputFileName(LocalPath(source));
  ConvertAndTell(options);
}

// The run itself, off the window's thread: the box's text as it stands now, converted. Nothing
// when it was cancelled (no file written or changed) or the window is closing.
std::optional<ConversionOutcome> TForm13::Convert(ConversionOptions& options, int& write_error) {
  BoxLines lines(*Memo1->document());
  WorkProgress progress(report_observer_);
  progress.SetSubject(PathFromLocal(options.OutputPath));
  progress.OnCancel([&lines] { lines.Cancel(); });
  options.Observer = [&](const RunProgress& run) {
    progress.Report(lines.UnitsTaken() + kUnitsPerFrameRecord * run.FrameRecordsAdded,
                    lines.TotalUnits() + kUnitsPerFrameRecord * run.FrameRecords);
  };
  ConversionOutcome outcome = ConversionOutcome::kRefused;
  RunReport report;
  const bool ended = RunWork(texts::kWritingDxf, progress,
                             [&] { outcome = RunConversion(lines, options, report); });
  write_error = report.WriteError;
  options.Observer = nullptr;
  if (!ended) return std::nullopt;
  return outcome;
}

// Converts into options.OutputPath and says how it went: where the DXF is, or why it is not
// there, offering the save dialog when its folder may not be written.
void TForm13::ConvertAndTell(ConversionOptions& options) {
  int write_error = 0;
  const std::optional<ConversionOutcome> outcome = Convert(options, write_error);
  if (!outcome) return;
  if (*outcome == ConversionOutcome::kWritten) {
    // The path as the system writes it: with backslashes on Windows.
    ShowMessageBox(OutcomeMessage(*outcome),
                   QDir::toNativeSeparators(PathFromLocal(options.OutputPath)));
    return;
  }
  if (*outcome != ConversionOutcome::kNotWritten || write_error == 0) {
    ShowMessageBox(OutcomeMessage(*outcome));
    return;
  }
  const std::u16string failed = texts::DxfNotWrittenBecause(SystemErrorText(write_error));
  if (!FolderMayNotBeWritten(write_error)) {
    ShowMessageBox(failed);
    return;
  }
  const QString question =
      ToQString(failed) + QLatin1Char('\n') + ToQString(texts::kSaveElsewhereQuestion);
  if (!Dialogs().Ask(this, ApplicationTitle(), question)) return;
  const QString suggested = QFileInfo(PathFromLocal(options.OutputPath)).fileName();
  const std::optional<QString> target = Dialogs().ChooseFileToSave(this, suggested);
  if (!target) return;
  options.OutputPath = LocalPath(*target);
  ConvertAndTell(options);
}

// With no file ever chosen there is nothing to write beside: the drawing is made first, and
// only a drawing that was made asks where it goes. A cancelled question leaves no file.
void TForm13::ConvertToChosenFile(ConversionOptions& options) {
  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    ShowMessageBox(OutcomeMessage(ConversionOutcome::kNotWritten));
    return;
  }
  const QString drawing = scratch.filePath(QStringLiteral("drawing.dxf"));
  options.OutputPath = LocalPath(drawing);
  int write_error = 0;
  const std::optional<ConversionOutcome> outcome = Convert(options, write_error);
  if (!outcome) return;
  if (*outcome != ConversionOutcome::kWritten) {
    ShowMessageBox(OutcomeMessage(*outcome));
    return;
  }
  const std::optional<QString> target = Dialogs().ChooseFileToSave(this, save_file_name_);
  if (!target) return;
  save_file_name_ = *target;
  bool saved = false;
  {
    WaitCursor busy(this);
    saved = CopyIntoPlace(drawing, *target);
  }
  if (saved) {
    ShowMessageBox(OutcomeMessage(ConversionOutcome::kWritten), *target);
  } else {
    ShowMessageBox(OutcomeMessage(ConversionOutcome::kNotWritten));
  }
}

std::u16string TForm13::BoxText() const { return Memo1->Text(); }

void TForm13::ShowMessageBox(const std::u16string& text, const QString& informative) {
  Dialogs().ShowMessage(this, ApplicationTitle(), ToQString(text), informative);
}

// A dropped file is only read: the drop is taken as a copy, never a move that would have the
// source delete it. Nothing is taken while a load or a run is under way.
static bool TakeAsCopy(QDropEvent* event, bool working) {
  if (working || !DroppedFile(event->mimeData()) || !(event->possibleActions() & Qt::CopyAction)) {
    return false;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

void TForm13::dragEnterEvent(QDragEnterEvent* event) { TakeAsCopy(event, Working()); }

void TForm13::dropEvent(QDropEvent* event) {
  if (!TakeAsCopy(event, Working())) return;
  if (const std::optional<QString> file = DroppedFile(event->mimeData())) {
    // Opened once the drag has ended, so that an error box does not hold up the drag source.
    QMetaObject::invokeMethod(
        this, [this, path = *file] { RunGuarded(this, [&] { OpenFile(path); }); },
        Qt::QueuedConnection);
  }
}

// A file dropped on the text box opens like one dropped on the window; text dropped there is
// still the box's own business.
bool TForm13::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedFile(drag->mimeData())) {
          if (!TakeAsCopy(drag, Working())) drag->ignore();
          return true;
        }
        break;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (DroppedFile(drop->mimeData())) {
          dropEvent(drop);
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace pelmora
