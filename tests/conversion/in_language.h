// The texts in one language for the span of a test, Japanese again afterwards.
#pragma once

#include "conversion/messages/language.h"

namespace pelmora::testing {

class InLanguage {
 public:
  explicit InLanguage(texts::Language language) { texts::SetLanguage(language); }
  ~InLanguage() { texts::SetLanguage(texts::Language::kJapanese); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};

}  // namespace pelmora::testing
