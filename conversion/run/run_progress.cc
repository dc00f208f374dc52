/*
 * Gives the cancelling exception its fixed text for an interrupted run.
 */
#include "conversion/run/run_progress.h"

#include <string>

#include "conversion/messages/user_texts.h"

namespace pelmora {

ECancelled::ECancelled() : Exception(std::u16string(texts::kInterrupted)) {}

}  // namespace pelmora
