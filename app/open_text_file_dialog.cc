#include "app/open_text_file_dialog.h"

#include "app/user_dialogs.h"
#include "conversion/readers/input_formats.h"

namespace pelmora {

namespace {

// PLY files first, as always; then the other formats with a filter of their own, which the
// window reads through its question; then every file.
QStringList FormatFilters() {
  QStringList filters;
  for (const InputFormat& format : InputFormats()) {
    if (!format.dialog_filter) continue;
    const std::u16string filter = OpenDialogFilter(format);
    filters.append(QString::fromUtf16(filter.data(), qsizetype(filter.size())));
  }
  filters.append(QStringLiteral("*.*"));
  return filters;
}

// The suffix a name typed without one is given: the first format's, PLY's.
QString DefaultSuffix() {
  const std::string_view name = InputFormats().front().name;
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

}  // namespace

const QStringList& TOpenTextFileDialog::Filters() {
  static const QStringList filters = FormatFilters();
  return filters;
}

bool TOpenTextFileDialog::Execute(QWidget* owner) {
  const std::optional<OpenFileChoice> choice = Dialogs().ChooseFileToOpen(
      owner, OpenFileRequest{Filters(), filter_index_, file_name_, DefaultSuffix()});
  if (!choice) return false;
  file_name_ = choice->fileName;
  filter_index_ = choice->filterIndex;
  return true;
}

}  // namespace pelmora
