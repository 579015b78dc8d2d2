#pragma once
// Brings pictures into the PictureCache the way the platform allows: on
// threads of its own; as preload steps that the engine runs across frames,
// their decodes on threads where threads run (the browser's threaded page);
// or in the platform's decoder beside the page (BackgroundDecoder, the page
// without threads).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace snapfit {

class PictureLoader final {
 public:
  // Decodes those of `paths` not cached yet, on several threads where there
  // are threads, else one after the other; `progress` (may be empty) hears
  // the fraction done, from the calling thread. Safe on a worker thread.
  static void LoadAll(const std::vector<std::string>& paths,
                      const std::function<void(float)>& progress);
  // The same work as preload steps: where the steps may use threads, one
  // step for all, weighing as many pictures; else one step per picture.
  // None when every picture is cached.
  static std::vector<PreloadStep> LoadSteps(const std::vector<std::string>& paths);
  // One step that decodes `path` and then runs `then` (may be empty) on the
  // main thread; `skip` (may be empty), asked as the step runs, says there is
  // nothing to decode after all.
  static PreloadStep LoadStep(const std::string& path, std::function<bool()> skip,
                              std::function<void()> then);

 private:
  // Those of `paths` not cached yet, each once, in order.
  static std::vector<std::string> NotCached(const std::vector<std::string>& paths);
  // Preloads run as steps where threads run too: the steps' decodes go to threads.
  static bool StepsOnThreads();
  // The threads that decode `count` pictures: one per core, at most 8, at most `count`.
  static size_t ThreadCount(size_t count);
  // A step that decodes `paths` on threads it starts itself, from the main
  // thread (on the page a thread starts at once from the page's pool of
  // workers, where one started by another thread would wait for the page's
  // next turn), pending across frames until they are done; `then` runs on
  // the main thread after. Dropped before it is done (another load replaced
  // this one), it waits for its decoders.
  static PreloadStep OnThreads(std::vector<std::string> paths, std::function<void()> then,
                               float weight);
  // A step, for a page without threads whose platform decodes beside the
  // main thread: pending while the decoder works on the picture, which then
  // goes to the cache. A decoder that cannot take the file or fails leaves
  // it to PictureCache::Picture, which decodes it in this step (and logs a
  // file that is bad).
  static PreloadStep BesideThePage(std::string path, std::function<bool()> skip,
                                   std::function<void()> then);
};

}  // namespace snapfit
