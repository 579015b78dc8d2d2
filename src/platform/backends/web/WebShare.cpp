#include "platform/backends/web/WebShare.h"

#include <emscripten.h>

#include <string>
#include <utility>

#include "platform/services/Share.h"

extern "C" int snapfit_share_text(const char* title, const char* text, const char* query);
extern "C" void snapfit_share_read_clipboard();

namespace snapfit {
namespace {

// The paste waiting for the page's answer.
Share::Done& PendingPaste() {
  static Share::Done done;
  return done;
}

}  // namespace
}  // namespace snapfit

extern "C" {

// The clipboard's text the page read for a paste ("" when it could not).
EMSCRIPTEN_KEEPALIVE void snapfit_web_pasted(const char* text) {
  snapfit::Share::Done done = std::exchange(snapfit::PendingPaste(), nullptr);
  if (done) done(text ? text : "");
}

}  // extern "C"

namespace snapfit {

void WebShare::Install() {
  Share::SetSharer([](const std::string& title, const std::string& text,
                       const std::string& query) {
    const int how = snapfit_share_text(title.c_str(), text.c_str(), query.c_str());
    return how == 2 ? Share::Outcome::sheet
                    : how == 1 ? Share::Outcome::copied : Share::Outcome::counted;
  });
  Share::SetPaster([](Share::Done done) {
    PendingPaste() = std::move(done);
    snapfit_share_read_clipboard();
  });
}

void WebShare::Uninstall() {
  Share::SetSharer(nullptr);
  Share::SetPaster(nullptr);
  PendingPaste() = nullptr;
}

}  // namespace snapfit
