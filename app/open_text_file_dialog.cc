#include "app/open_text_file_dialog.h"

#include "app/user_dialogs.h"

namespace pelmora {

const QStringList& TOpenTextFileDialog::Filters() {
  // PLY files first, as always; then the tables and LAS files the window reads through its
  // question; then every file.
  static const QStringList filters{QStringLiteral("*.ply"),
                                   QStringLiteral("*.xyz *.csv *.txt *.asc *.pts"),
                                   QStringLiteral("*.las"), QStringLiteral("*.*")};
  return filters;
}

bool TOpenTextFileDialog::Execute(QWidget* owner) {
  const std::optional<OpenFileChoice> choice = Dialogs().ChooseFileToOpen(
      owner, OpenFileRequest{Filters(), filter_index_, file_name_, QStringLiteral("ply")});
  if (!choice) return false;
  file_name_ = choice->fileName;
  filter_index_ = choice->filterIndex;
  return true;
}

}  // namespace pelmora
