#include "app/user_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <algorithm>

#include "app/screen_layout.h"
#include "conversion/messages/user_texts.h"

namespace pelmora {
namespace {

QString Q(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// A message box centred in the work area of its owner's screen rather than over the owner.
class CentredMessageBox : public QMessageBox {
 public:
  CentredMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& title,
                    const QString& text)
      : QMessageBox(icon, title, text, QMessageBox::NoButton, owner), owner_(owner) {}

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

// `line` broken after its folder separators into lines of at most `room` pixels, where it must be
// broken at all; a name wider than that alone keeps a line of its own.
QStringList BrokenAfterSeparators(const QString& line, const QFontMetrics& metrics, int room) {
  QStringList lines;
  QString current;
  qsizetype start = 0;
  while (start < line.size()) {
    qsizetype end = start;
    while (end < line.size() && line[end] != u'/' && line[end] != u'\\') ++end;
    if (end < line.size()) ++end;  // the separator stays at the end of its line
    const QString part = line.mid(start, end - start);
    if (!current.isEmpty() && metrics.horizontalAdvance(current + part) > room) {
      lines << current;
      current.clear();
    }
    current += part;
    start = end;
  }
  lines << current;
  return lines;
}

// `informative` (paths) under the box's text, each line whole: Qt would break a path at its
// spaces and between any two CJK characters, and anywhere at all once a word is wider than the
// box may be. A line wider than that room is broken after a folder separator instead.
void SetPathsUnder(QMessageBox& box, QWidget* owner, const QString& informative) {
  if (informative.isEmpty()) return;
  // Qt's own limit of a message box's width, with the room its margins and icon take.
  const int room = std::max(
      200, std::min(WorkAreaOf(owner != nullptr ? owner : &box).width() - 480, 1000) - 100);
  const QFontMetrics metrics(box.font());
  QStringList lines;
  for (const QString& line : informative.split(u'\n')) {
    lines << BrokenAfterSeparators(line, metrics, room);
  }
  box.setInformativeText(lines.join(u'\n'));
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
    label->setWordWrap(false);
  }
}

void ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
             const QString& informative = QString()) {
  if (owner == nullptr) owner = QApplication::activeWindow();
  CentredMessageBox box(owner, icon, title, text);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  SetPathsUnder(box, owner, informative);
  box.exec();
}

// The progress of work under way: a window that is not modal, so that the window it belongs to
// can still be moved and closed; closing it asks the work to stop, as Cancel does.
class WorkProgressDialog final : public ProgressView {
 public:
  WorkProgressDialog(QWidget* owner, const QString& title, const QString& label,
                     std::function<void()> cancel)
      : dialog_(label, Q(texts::kCancel), 0, kSteps, owner), label_(label) {
    QObject::connect(&dialog_, &QProgressDialog::canceled, &dialog_, std::move(cancel));
    dialog_.setWindowTitle(title);
    dialog_.setWindowModality(Qt::NonModal);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setMinimumDuration(0);
    dialog_.show();
  }

  void SetProgress(std::uint64_t done, std::uint64_t total) override {
    if (total == 0) {
      dialog_.setMaximum(0);  // a busy bar
      return;
    }
    dialog_.setMaximum(kSteps);
    dialog_.setValue(int(std::min<std::uint64_t>(done, total) * kSteps / total));
  }

  void SetDetails(const QStringList& lines) override {
    const QString text = lines.isEmpty() ? label_ : label_ + u'\n' + lines.join(u'\n');
    if (text != dialog_.labelText()) dialog_.setLabelText(text);
  }

 private:
  static constexpr int kSteps = 1000;
  QProgressDialog dialog_;
  QString label_;
};

// The file dialog's columns of sizes and types as wide as what they show, once the folder's
// entries are known (the model reads them on a thread of its own).
void FitDetailColumns(QFileDialog& dialog) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  auto* view = dialog.findChild<QTreeView*>();
  if (model == nullptr || view == nullptr) return;
  const auto fit = [view] {
    for (int column = 1; column < view->header()->count(); ++column) {
      view->resizeColumnToContents(column);
    }
  };
  QObject::connect(model, &QFileSystemModel::directoryLoaded, view, fit);
  fit();
}

class QtDialogs final : public UserDialogs {
 public:
  void ShowMessage(QWidget* owner, const QString& title, const QString& text,
                   const QString& informative) override {
    ShowBox(owner, QMessageBox::NoIcon, title, text, informative);
  }
  void ShowError(QWidget* owner, const QString& title, const QString& text) override {
    ShowBox(owner, QMessageBox::Critical, title, text);
  }
  bool Ask(QWidget* owner, const QString& title, const QString& text,
           const QString& informative) override {
    if (owner == nullptr) owner = QApplication::activeWindow();
    CentredMessageBox box(owner, QMessageBox::Question, title, text);
    SetPathsUnder(box, owner, informative);
    QPushButton* yes = box.addButton(Q(texts::kYes), QMessageBox::YesRole);
    QPushButton* no = box.addButton(Q(texts::kNo), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
  }
  std::unique_ptr<ProgressView> ShowProgress(QWidget* owner, const QString& title,
                                             const QString& label,
                                             std::function<void()> cancel) override {
    return std::make_unique<WorkProgressDialog>(owner, title, label, std::move(cancel));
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
    FitDetailColumns(dialog);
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
    FitDetailColumns(dialog);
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

UserDialogs& QtDialogsOfTheSystem() { return QtOwnDialogs(); }

UserDialogs* ReplaceDialogs(UserDialogs* replacement) {
  UserDialogs* previous = replacement_in_use;
  replacement_in_use = replacement;
  return previous;
}

}  // namespace pelmora
