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
    // Centred by its outer size, which the window manager gives it only once it is shown:
    // until then the owner's frame tells what it will be.
    const QRect area = WorkAreaOf(owner_ != nullptr ? owner_ : this);
    const QMargins frame = ExpectedFrameMargins(this, owner_);
    const QSize inner = FitInto(area, frame, QPoint(), size()).inner;
    PlaceFramed(this, CentredTopLeft(area, inner.grownBy(frame)), frame, inner);
  }

 private:
  QWidget* owner_;
};

// Qt's file dialog, kept whole on the screen: at a large scale its natural size is taller
// than a small screen, which would put its file-type row and buttons out of reach.
class FittedFileDialog : public QFileDialog {
 public:
  explicit FittedFileDialog(QWidget* owner) : QFileDialog(owner) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);  // placed over its owner first
    if (!event->spontaneous()) KeepOnScreen(this, parentWidget());
  }
};

// The name filter that shows `caption` and lists what it means. "*.*" means every file, as it
// does on Windows; as a pattern, Qt would hide the names without a dot.
QString NameFilter(const QString& caption) {
  const QString patterns = caption == u"*.*" ? QStringLiteral("*") : caption;
  return caption + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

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
    FittedFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
    QStringList name_filters;
    for (const QString& caption : request.filters) name_filters << NameFilter(caption);
    dialog.setOption(QFileDialog::HideNameFilterDetails);  // each shown as its caption only
    dialog.setNameFilters(name_filters);
    if (request.filterIndex >= 1 && request.filterIndex <= name_filters.size()) {
      dialog.selectNameFilter(name_filters[request.filterIndex - 1]);
    }
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    const qsizetype filter = name_filters.indexOf(dialog.selectedNameFilter());
    return OpenFileChoice{dialog.selectedFiles().front(),
                          filter >= 0 ? int(filter) + 1 : request.filterIndex};
  }

  std::optional<QString> ChooseFileToSave(QWidget* owner, const QString& fileName) override {
    FittedFileDialog dialog(owner);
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
