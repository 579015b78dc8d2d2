#pragma once
// Picture decoding beside the main thread where the platform offers it
// without threads: the browser's default page has one thread, but a Web
// Worker can run the same decoder (stb, built once more as a small module of
// its own), so a level picture decodes while the page keeps drawing its
// frames. The pixels are the ones DecodeImageFile gives. A platform that has
// one installs it; without one (the desktop, the tests, the threaded page)
// pictures decode on a thread or in the step that needs them. Main thread only.
#include <memory>
#include <string>

#include "platform/storage/ImageCodec.h"

namespace snapfit {

class BackgroundDecoder {
 public:
  enum class State {
    Pending,  // still decoding
    Done,     // `image` holds the picture
    Failed,   // `error` says why (the decoder could not run, or the file is bad)
  };

  virtual ~BackgroundDecoder() = default;

  // Starts decoding the file at `path`; returns the job's number, or 0 when
  // it cannot start (the file cannot be read, no decoder runs): the caller
  // decodes the picture itself then.
  virtual int Start(const std::string& path) = 0;
  // Where job `job` stands; once Done or Failed the job is forgotten.
  virtual State Poll(int job, Bitmap& image, std::string& error) = 0;
  // Drops job `job` before it is done: its result, when it comes, is let go.
  virtual void Forget(int job) = 0;

  // The platform's decoder, or null.
  static BackgroundDecoder* Installed();
  static void Install(std::unique_ptr<BackgroundDecoder> decoder);
};

}  // namespace snapfit
