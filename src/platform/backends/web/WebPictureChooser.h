#pragma once
// The browser's picture chooser for the menu's "+", and pictures dropped on
// the page.
//
// Provides:
// - a file input accepting images (a phone offers the camera and the
//   gallery), opened within the tap's user activation or else at the next
//   touch or click (browsers open it only inside a gesture, and the game
//   hears of a tap a frame after it)
// - files dropped on the page taken as chosen ones (the browser does not open
//   them in place of the game)
// - each file refused above the picture size limit before it is read, else
//   its bytes handed to the picture inbox (a file that cannot be read is
//   refused with that reason)
// Limits: one file per choice (a drop may bring several).
// Depends on: js/library_snapfit_picture_chooser.js, PictureInbox.
namespace snapfit {

class WebPictureChooser final {
 public:
  WebPictureChooser() = default;
  // The "+" tile no longer opens the chooser.
  ~WebPictureChooser();

  // Adds the chooser to the page and makes it the picture inbox's picker.
  void Start();

 private:
  WebPictureChooser(const WebPictureChooser&) = delete;
  WebPictureChooser& operator=(const WebPictureChooser&) = delete;
};

}  // namespace snapfit
