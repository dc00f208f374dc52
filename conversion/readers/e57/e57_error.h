// A file that breaks the E57 format, with the problem in its message (see e57_texts.h).
#pragma once

#include "conversion/messages/errors.h"

namespace pelmora {

class E57Error : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace pelmora
