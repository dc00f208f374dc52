// Stands in for every modal box and file dialog while it lives: records what was shown and
// answers the file dialogs from queues, so a test never blocks. It also counts the boxes and
// dialogs that came up under the wait cursor: a box waiting for OK is no work under way.
#pragma once

#include <QGuiApplication>
#include <QList>
#include <QString>
#include <deque>
#include <optional>

#include "app/user_dialogs.h"

namespace pelmora {

class FakeDialogs final : public UserDialogs {
 public:
  struct Box {
    QString title;
    QString text;
    bool error;
  };

  FakeDialogs() : previous_(ReplaceDialogs(this)) {}
  ~FakeDialogs() override { ReplaceDialogs(previous_); }
  FakeDialogs(const FakeDialogs&) = delete;
  FakeDialogs& operator=(const FakeDialogs&) = delete;

  void ShowMessage(QWidget*, const QString& title, const QString& text) override {
    NoteCursor();
    boxes.push_back({title, text, false});
  }
  void ShowError(QWidget*, const QString& title, const QString& text) override {
    NoteCursor();
    boxes.push_back({title, text, true});
  }
  std::optional<OpenFileChoice> ChooseFileToOpen(QWidget*,
                                                 const OpenFileRequest& request) override {
    NoteCursor();
    open_requests.push_back(request);
    return Next(open_answers);
  }
  std::optional<QString> ChooseFileToSave(QWidget*, const QString& file_name) override {
    NoteCursor();
    save_requests.push_back(file_name);
    return Next(save_answers);
  }

  QList<Box> boxes;
  QList<OpenFileRequest> open_requests;
  QList<QString> save_requests;
  // Answers in order; an unexpected question is answered as cancelled.
  std::deque<std::optional<OpenFileChoice>> open_answers;
  std::deque<std::optional<QString>> save_answers;
  int asked_under_wait_cursor = 0;

 private:
  void NoteCursor() {
    if (QGuiApplication::overrideCursor() != nullptr) ++asked_under_wait_cursor;
  }

  template <class T>
  static std::optional<T> Next(std::deque<std::optional<T>>& answers) {
    if (answers.empty()) return std::nullopt;
    const bool confirmed = answers.front().has_value();
    T value = confirmed ? std::move(*answers.front()) : T();
    answers.pop_front();
    if (!confirmed) return std::nullopt;
    return value;
  }

  UserDialogs* previous_;
};

}  // namespace pelmora
