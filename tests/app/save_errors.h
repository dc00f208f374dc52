// What a failed save of the window reports on this platform, for the tests that make one fail.
#pragma once

namespace pelmora {

struct SaveErrors {
  int folder_not_writable;  // the system's error for a folder that refuses a new file
  int name_is_a_folder;     // ... for a folder standing where the file would go
  // Windows says "access denied" for both, so there a folder in the way offers the save dialog
  // too.
  bool folder_in_the_way_offers_elsewhere;
};

SaveErrors SaveErrorsHere();

}  // namespace pelmora
