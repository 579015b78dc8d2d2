/*
 * Joins the page's file chooser to the picture inbox. Start hands the page the size limit and
 * gives the inbox a picker that opens the chooser; the page answers through the exported C
 * functions, which push either the file's bytes or a refusal with its reason.
 */
#include "platform/backends/web/WebPictureChooser.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "platform/storage/PictureImport.h"
#include "platform/storage/PictureInbox.h"

// js/library_snapfit_picture_chooser.js
extern "C" void snapfit_picture_chooser_install(double limit);
extern "C" void snapfit_picture_chooser_open();

namespace snapfit {
namespace {

std::string WholeMegabytes(double bytes) {
  // Adding half a megabyte before the shift rounds to the nearest one: 1572864 bytes (1.5 MB) give
  // "2 MB", 400000 give "0 MB".
  return std::to_string((static_cast<unsigned long long>(bytes) + (1u << 19)) >> 20) + " MB";
}

}  // namespace

WebPictureChooser::~WebPictureChooser() { PictureInbox::SetPicker(nullptr); }

void WebPictureChooser::Start() {
  snapfit_picture_chooser_install(double(kMaxPictureFileBytes));
  // The "+" tile opens the browser's picture chooser instead of the desktop's panel.
  PictureInbox::SetPicker([] { snapfit_picture_chooser_open(); });
}

}  // namespace snapfit

extern "C" {

// The chooser's file: its bytes, or why it was not read.
EMSCRIPTEN_KEEPALIVE void snapfit_web_picture_read(const char* name, const unsigned char* data,
                                                   int size) {
  // The length is given explicitly because picture bytes may contain zeros; a negative size counts
  // as empty.
  snapfit::PictureInbox::PushBytes(
      name, std::string(reinterpret_cast<const char*>(data), size_t(std::max(size, 0))));
}

EMSCRIPTEN_KEEPALIVE void snapfit_web_picture_too_large(const char* name, double size) {
  snapfit::PictureInbox::PushRefused(
      name, std::string(name) + " is too large: " + snapfit::WholeMegabytes(size) + " (up to " +
                snapfit::WholeMegabytes(double(snapfit::kMaxPictureFileBytes)) + ")");
}

EMSCRIPTEN_KEEPALIVE void snapfit_web_picture_unreadable(const char* name) {
  snapfit::PictureInbox::PushRefused(name, std::string(name) + " could not be read");
}

}  // extern "C"
