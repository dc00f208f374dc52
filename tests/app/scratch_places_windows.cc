#include <QDir>

#include "scratch_places.h"

namespace pelmora {

// The user's temporary folder and, under wine, whose drive Z: is Linux's root, memory: another
// drive and another file system.
ScratchPlaces ScratchPlacesHere() { return {"TMP", QDir::tempPath(), "Z:/dev/shm"}; }

}  // namespace pelmora
