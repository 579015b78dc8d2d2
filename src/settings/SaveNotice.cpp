/*
 * Copies SaveHealth's notice into the LastingNotice at the start, then compares version numbers
 * each frame and copies again only on a change.
 */
#include "settings/SaveNotice.h"

#include "platform/storage/SaveHealth.h"
#include "platform/ui/LastingNotice.h"

namespace snapfit {

void SaveNotice::Start() { Refresh(); }

void SaveNotice::Update() {
  if (SaveHealth::Global().version() != shownVersion_) Refresh();
}

void SaveNotice::Refresh() {
  const SaveHealth& health = SaveHealth::Global();
  shownVersion_ = health.version();
  if (LastingNotice* notice = Notice.get()) notice->Show(health.Notice());
}

}  // namespace snapfit
