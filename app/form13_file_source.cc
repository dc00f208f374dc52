// A cloud the box cannot hold, converted from its file: the box shows a marked excerpt,
// read-only, and "to DXF" reads every point from the file as pelmora-cli reads it, streamed,
// so that the window holds no copy of the cloud.
#include <QFileInfo>
#include <QPushButton>
#include <atomic>
#include <memory>

#include "app/background_work.h"
#include "app/form13.h"
#include "app/local_files.h"
#include "app/memo_edit.h"
#include "app/qt_text.h"
#include "app/view/drawing_view_window.h"
#include "conversion/messages/user_texts.h"
#include "conversion/readers/open_input.h"
#include "conversion/run/conversion_options.h"
#include "conversion/run/conversion_run.h"
#include "conversion/run/run_progress.h"
#include "conversion/run/streamed_run.h"

namespace pelmora {

void TForm13::ShowFileExcerpt(const QString& path, Reading reading, std::u16string_view lines,
                              std::uint64_t line_count) {
  const QString name = QFileInfo(path).fileName();
  std::u16string text = texts::ExcerptHead(
      {reinterpret_cast<const char16_t*>(name.utf16()), std::size_t(name.size())}, line_count);
  text.append(u"\r\n").append(lines).append(texts::kExcerptEnd.Text());
  Memo1->SetText(text);
  file_source_ = FileSource{LocalPath(path), reading};
  // What is typed in an excerpt would be converted by no one: the box takes no edit, and the
  // view, which reads the box's text, waits for a cloud that is in the box.
  Memo1->setReadOnly(true);
  ViewButton->setEnabled(false);
  if (view_ != nullptr) view_->hide();  // it showed the box's cloud before
  ShowFileInTitle(path);
}

void TForm13::LeaveFileSource() {
  if (!file_source_) return;
  file_source_.reset();
  Memo1->setReadOnly(false);
  ViewButton->setEnabled(true);
}

std::optional<ConversionOutcome> TForm13::ConvertFromFile(ConversionOptions& options,
                                                          int& write_error) {
  WorkProgress progress(report_observer_);
  progress.SetSubject(PathFromLocal(options.OutputPath));
  const FileSource source = *file_source_;
  // How far the file is read, told as it is read and as the drawing is written, either of which
  // may be a while without the other (a file read in a few blocks, a large grid).
  std::atomic<std::uint64_t> read{0};
  std::atomic<std::uint64_t> size{0};
  options.Observer = [&](const RunProgress&) { progress.Report(read.load(), size.load()); };
  ConversionOutcome outcome = ConversionOutcome::kRefused;
  RunReport report;
  const bool ended = RunWork(texts::kWritingDxf, progress, [&] {
    std::unique_ptr<OpenedInput> input = OpenInput(source.path, source.reading, code_page_);
    size = input->Size();
    read = input->BytesRead();
    input->ObserveReading([&](std::uint64_t bytes_read) {
      read = bytes_read;
      progress.Report(bytes_read, size.load());
    });
    if (LineSource* lines = input->Lines()) {
      outcome = RunStreamedConversion(*input->Text(), *lines, options, report);
    } else if (VertexSource* vertices = input->Vertices()) {
      outcome = RunConversion(*vertices, options, report);
    }
  });
  write_error = report.WriteError;
  options.Observer = nullptr;
  if (!ended) return std::nullopt;
  return outcome;
}

}  // namespace pelmora
