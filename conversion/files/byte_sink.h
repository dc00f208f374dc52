// Where the bytes of a document go: a file, or a buffer in the tests.
#pragma once

#include <string_view>

namespace pelmora {

// A sink that fails remembers it and ignores later bytes.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

}  // namespace pelmora
