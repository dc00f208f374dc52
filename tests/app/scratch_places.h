// Where the window's tests put scratch folders on this platform: two folders that lie on
// different file systems where the machine has them, and the variable that names the folder
// the window makes its scratch drawings in.
#pragma once

#include <QString>

namespace pelmora {

struct ScratchPlaces {
  const char* temporary_folder_variable;
  QString one;
  QString other;  // on another file system than `one`, where there is one
};

ScratchPlaces ScratchPlacesHere();

}  // namespace pelmora
