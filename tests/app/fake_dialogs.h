// Stands in for every modal box, file dialog and progress window while it lives: records what
// was shown and answers the questions and file dialogs from queues, so a test never blocks. It
// also counts the boxes and dialogs that came up under the wait cursor: a box waiting for OK is
// no work under way.
#pragma once

#include <QGuiApplication>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "app/user_dialogs.h"

namespace pelmora {

class FakeDialogs final : public UserDialogs {
 public:
  struct Box {
    QString title;
    QString text;
    bool error;
    QString informative = QString();
    bool question = false;
  };

  // A progress window: what it said, how far it went, whether it is still shown, and its
  // Cancel, which a test presses by calling it.
  struct Progress {
    QString title;
    QString label;
    std::function<void()> cancel;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    QStringList details = {};  // the lines under the label, as last shown
    int updates = 0;
    bool open = true;
  };

  FakeDialogs() : previous_(ReplaceDialogs(this)) {}
  ~FakeDialogs() override { ReplaceDialogs(previous_); }
  FakeDialogs(const FakeDialogs&) = delete;
  FakeDialogs& operator=(const FakeDialogs&) = delete;

  void ShowMessage(QWidget*, const QString& title, const QString& text,
                   const QString& informative) override {
    NoteCursor();
    boxes.push_back({title, text, false, informative});
  }
  bool Ask(QWidget*, const QString& title, const QString& text,
           const QString& informative) override {
    NoteCursor();
    boxes.push_back({title, text, false, informative, true});
    if (on_ask) on_ask();
    if (ask_answers.empty()) return false;
    const bool yes = ask_answers.front();
    ask_answers.pop_front();
    return yes;
  }
  std::unique_ptr<ProgressView> ShowProgress(QWidget*, const QString& title, const QString& label,
                                             std::function<void()> cancel) override {
    NoteCursor();
    progress.push_back(std::make_shared<Progress>(Progress{title, label, std::move(cancel)}));
    return std::make_unique<FakeProgressView>(progress.back());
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
  QList<std::shared_ptr<Progress>> progress;
  QList<OpenFileRequest> open_requests;
  QList<QString> save_requests;
  // Answers in order; an unexpected question is answered as cancelled.
  std::deque<std::optional<OpenFileChoice>> open_answers;
  std::deque<std::optional<QString>> save_answers;
  std::deque<bool> ask_answers;  // "はい" or "いいえ"; an unexpected question: "いいえ"
  std::function<void()> on_ask;  // called while a question is up, before it is answered
  int asked_under_wait_cursor = 0;

 private:
  class FakeProgressView final : public ProgressView {
   public:
    explicit FakeProgressView(std::shared_ptr<Progress> shown) : shown_(std::move(shown)) {}
    ~FakeProgressView() override { shown_->open = false; }
    void SetProgress(std::uint64_t done, std::uint64_t total) override {
      shown_->done = done;
      shown_->total = total;
      ++shown_->updates;
    }
    void SetDetails(const QStringList& lines) override { shown_->details = lines; }

   private:
    std::shared_ptr<Progress> shown_;
  };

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
