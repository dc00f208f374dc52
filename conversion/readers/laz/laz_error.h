// The error of a LAZ file the decoder cannot read, with the problem in its message (see
// laz_texts.h).
#pragma once

#include "conversion/messages/errors.h"

namespace pelmora {

class ELazError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace pelmora
