// The texts in one language for the span of a test, in the one before again afterwards.
#pragma once

#include "conversion/messages/language.h"

namespace pelmora::testing {

class InLanguage {
 public:
  explicit InLanguage(texts::Language language) : before_(texts::CurrentLanguage()) {
    texts::SetLanguage(language);
  }
  ~InLanguage() { texts::SetLanguage(before_); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;

 private:
  const texts::Language before_;
};

}  // namespace pelmora::testing
