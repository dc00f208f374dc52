#include "scratch_places.h"

namespace pelmora {

// A disk and memory.
ScratchPlaces ScratchPlacesHere() { return {"TMPDIR", "/tmp", "/dev/shm"}; }

}  // namespace pelmora
