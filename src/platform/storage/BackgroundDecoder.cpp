/*
 * Holds the process's single decoder, null until one is installed; Install destroys the previous
 * one, so keep no Installed() pointer across it.
 */
#include "platform/storage/BackgroundDecoder.h"

#include <utility>

namespace snapfit {
namespace {

std::unique_ptr<BackgroundDecoder>& Slot() {
  static std::unique_ptr<BackgroundDecoder> decoder;
  return decoder;
}

}  // namespace

BackgroundDecoder* BackgroundDecoder::Installed() { return Slot().get(); }

void BackgroundDecoder::Install(std::unique_ptr<BackgroundDecoder> decoder) {
  Slot() = std::move(decoder);
}

}  // namespace snapfit
