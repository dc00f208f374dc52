#include "app/user_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

#include "app/screen_layout.h"

namespace pelmora {
namespace {

// A message box centred in the work area of its owner's screen rather than over the owner.
class CentredMessageBox : public QMessageBox {
 public:
  CentredMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& title,
                    const QString& text)
      : QMessageBox(icon, title, text, QMessageBox::NoButton, owner), owner_(owner) {
    QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    setDefaultButton(ok);
    setEscapeButton(ok);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // settles the box's size first
    if (event->spontaneous()) return;
    const QWidget* anchor = owner_ != nullptr ? owner_ : this;
    move(CentredTopLeft(WorkAreaOf(anchor), frameGeometry().size()));
  }

 private:
  QWidget* owner_;
};

void ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text) {
  if (owner == nullptr) owner = QApplication::activeWindow();
  CentredMessageBox box(owner, icon, title, text);
  box.exec();
}

class QtDialogs final : public UserDialogs {
 public:
  void ShowMessage(QWidget* owner, const QString& title, const QString& text) override {
    ShowBox(owner, QMessageBox::NoIcon, title, text);
  }
  void ShowError(QWidget* owner, const QString& title, const QString& text) override {
    ShowBox(owner, QMessageBox::Critical, title, text);
  }

  std::optional<OpenFileChoice> ChooseFileToOpen(QWidget* owner,
                                                 const OpenFileRequest& request) override {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
    dialog.setNameFilters(request.filters);
    if (request.filterIndex >= 1 && request.filterIndex <= request.filters.size()) {
      dialog.selectNameFilter(request.filters[request.filterIndex - 1]);
    }
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    const qsizetype filter = request.filters.indexOf(dialog.selectedNameFilter());
    return OpenFileChoice{dialog.selectedFiles().front(),
                          filter >= 0 ? int(filter) + 1 : request.filterIndex};
  }

  std::optional<QString> ChooseFileToSave(QWidget* owner, const QString& fileName) override {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("*.dxf")});
    dialog.setDefaultSuffix(QStringLiteral("dxf"));
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    return dialog.selectedFiles().front();
  }
};

QtDialogs& QtOwnDialogs() {
  static QtDialogs dialogs;
  return dialogs;
}

UserDialogs* replacement_in_use = nullptr;

}  // namespace

UserDialogs& Dialogs() {
  return replacement_in_use != nullptr ? *replacement_in_use : QtOwnDialogs();
}

UserDialogs* ReplaceDialogs(UserDialogs* replacement) {
  UserDialogs* previous = replacement_in_use;
  replacement_in_use = replacement;
  return previous;
}

}  // namespace pelmora
