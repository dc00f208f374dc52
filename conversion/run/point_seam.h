// The point seam: the run hands each vertex it writes as a POINT to an optional observer, as
// numbers and with the texts it was read from, in file order, whatever the reader and the number
// of threads. A view of the cloud, a crop or a thinning reads the vertices here instead of
// reading the body a second time. A run with no observer does no work for it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/numbers/extended.h"

namespace pelmora {

// One vertex as its POINT has it. Vertices a reader leaves out (a coordinate that is NaN or
// infinite) never reach the run, and so are never handed out.
struct SeamPoint {
  // The values read from the texts at full extended precision, negated where the run flips the
  // axis: the values of the POINT's texts. A text that is not a number is read as 0.
  Extended X = 0;
  Extended Y = 0;
  Extended Z = 0;
  // The texts of x, y and z as read, before any flip: a line's first three fields, or the
  // text the run makes of a reader's value (see WriteFieldText). Valid during the call only.
  std::u16string_view XText;
  std::u16string_view YText;
  std::u16string_view ZText;
};

// Called once per POINT, in file order, on the thread that runs the conversion: as the POINT is
// made, or, for a reader's binary or decimal block and on the parallel path, once the block's
// POINTs are, so that the run without an observer keeps its loops as they are. It may throw
// (to cancel), which ends the run as a throw of the reading would.
//
// A crop or a thinning plugs in beside it as a filter that is asked, on the thread that reads
// the vertex (a worker on the parallel path), before the POINT is written and before the vertex
// enters the extents and the tally: in VertexLineReader::ReadFields before AddPoint, and for a
// reader's block in a loop of its own (as the observer's pass is one of its own), so that the
// plain loops stay as they are. A vertex it drops is then neither drawn nor counted nor handed
// to this observer. Its answer depends on the vertex alone (or on the vertex's place in
// its block, which the block would carry), never on the workers, so that -jN keeps -j1's bytes.
using PointObserver = std::function<void(const SeamPoint&)>;

// The points of one block read on a worker, kept until the block's turn comes to be written, so
// that the observer sees them in file order on the run's own thread.
class SeamPointBuffer {
 public:
  void Add(const SeamPoint& point) {
    values_.insert(values_.end(), {point.X, point.Y, point.Z});
    for (const std::u16string_view text : {point.XText, point.YText, point.ZText}) {
      texts_.append(text);
      text_ends_.push_back(texts_.size());
    }
  }

  // Hands every point kept to `observer`, in the order they were added.
  void HandTo(const PointObserver& observer) const {
    const std::u16string_view texts(texts_);
    std::size_t begin = 0;
    auto next_text = [&](std::size_t i) {
      const std::u16string_view text = texts.substr(begin, text_ends_[i] - begin);
      begin = text_ends_[i];
      return text;
    };
    for (std::size_t i = 0; i < values_.size(); i += 3) {
      SeamPoint point{values_[i], values_[i + 1], values_[i + 2], {}, {}, {}};
      point.XText = next_text(i);
      point.YText = next_text(i + 1);
      point.ZText = next_text(i + 2);
      observer(point);
    }
  }

  void Clear() {
    values_.clear();
    texts_.clear();
    text_ends_.clear();
  }

 private:
  std::vector<Extended> values_;  // x, y, z of each point in turn
  std::u16string texts_;
  std::vector<std::size_t> text_ends_;
};

}  // namespace pelmora
