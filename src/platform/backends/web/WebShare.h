#pragma once
// The browser's side of Share: a shared text goes to the page's share sheet
// (navigator.share, on phones) or, where there is none, to the clipboard
// (navigator.clipboard.writeText); a paste reads the clipboard
// (navigator.clipboard.readText), whose answer comes on a later frame. The
// page side is js/library_snapfit_share.js; Module.snapfitShare tells the
// page (and its tests) what was shared last and how.
//
// Implemented: the share sheet, the clipboard both ways.
// Missing: a read the browser refuses (no permission) answers with nothing.
namespace snapfit {

class WebShare final {
 public:
  // Installs the sharer and the paster (the backend's Init).
  static void Install();
  // Removes them (the backend's destruction).
  static void Uninstall();

  WebShare() = delete;
};

}  // namespace snapfit
