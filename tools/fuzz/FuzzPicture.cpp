// libFuzzer target: a picture from outside. Any bytes given as a photo to
// add are refused with a reason or turned into a stored copy within the
// limits, without a crash, a read outside the data or an allocation beyond
// them; the copy decodes again to the same size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/storage/PictureImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace snapfit;
  const int orientation = JpegOrientation(data, size);
  if (orientation < 1 || orientation > 8) std::abort();
  PreparedPicture picture;
  std::string why;
  if (!PreparePicture(data, size, picture, &why)) {
    if (why.empty() || !picture.file.empty()) std::abort();
    return 0;
  }
  const Bitmap& image = picture.image;
  if (image.width < kMinPictureSide || image.height < kMinPictureSide ||
      image.width > kStoredLongSide || image.height > kStoredLongSide)
    std::abort();
  Bitmap back;
  if (!DecodePictureChecked(picture.file.data(), picture.file.size(), back, &why) ||
      back.width != image.width || back.height != image.height)
    std::abort();
  return 0;
}
