/*
 * Passes share and paste requests to callbacks that a backend installs, and answers by itself
 * while none is set. The callbacks and the last text live in function-local statics, built on
 * first use, so a backend may install them even during static initialisation.
 */
#include "platform/services/Share.h"

#include <utility>

namespace snapfit {
namespace {
Share::Sharer& Installed() {
  static Share::Sharer sharer;
  return sharer;
}
int g_count = 0;
std::string& Last() {
  static std::string last;
  return last;
}
}  // namespace

Share::Outcome Share::Text(const std::string& title, const std::string& text,
                           const std::string& pageQuery) {
  // Recorded before the sharer runs, so the count does not depend on its outcome.
  ++g_count;
  Last() = text;
  return Installed() ? Installed()(title, text, pageQuery) : Outcome::counted;
}

void Share::SetSharer(Sharer sharer) { Installed() = std::move(sharer); }

std::function<void(Share::Done)>& Paster() {
  static std::function<void(Share::Done)> paster;
  return paster;
}

void Share::Paste(Done done) {
  if (!done) return;
  if (Paster())
    Paster()(std::move(done));
  else
    done(std::string());
}

void Share::SetPaster(std::function<void(Done)> paster) { Paster() = std::move(paster); }

int Share::count() { return g_count; }
const std::string& Share::lastText() { return Last(); }

}  // namespace snapfit
