/*
 * Fills PictureCache and ignores what each decode returns, so a bad picture counts as done like a
 * good one. LoadAll blocks its caller until every path has been tried, while LoadSteps and
 * LoadStep hand back steps that decode only when run. A step that spans several runs keeps its
 * progress in a state its function shares: Decode for threads, Job for the platform's decoder.
 * When that function goes, the state's destructor joins the threads or forgets the job.
 */
#include "content/PictureLoader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "content/PictureCache.h"
#include "platform/core/Log.h"
#include "platform/storage/BackgroundDecoder.h"

namespace snapfit {

void PictureLoader::LoadAll(const std::vector<std::string>& paths,
                            const std::function<void(float)>& progress) {
  const std::vector<std::string> todo = NotCached(paths);
  if (todo.empty()) {
    if (progress) progress(1);
    return;
  }
  if (!Engine::backgroundThreads()) {
    // No threads here: one after the other on this thread.
    for (size_t i = 0; i < todo.size(); ++i) {
      PictureCache::Picture(todo[i]);
      if (progress) progress(float(i + 1) / float(todo.size()));
    }
    return;
  }
  std::atomic<size_t> next{0};
  size_t done = 0;
  std::mutex doneMutex;
  std::condition_variable doneChanged;
  auto work = [&] {
    // The shared counter hands each index to one worker, so no picture is taken twice; a worker
    // ends once it draws an index past the end.
    for (size_t i = next++; i < todo.size(); i = next++) {
      PictureCache::Picture(todo[i]);
      std::lock_guard lock(doneMutex);
      ++done;
      doneChanged.notify_one();
    }
  };
  std::vector<std::thread> pool;
  for (size_t i = 0, n = ThreadCount(todo.size()); i < n; ++i) pool.emplace_back(work);
  {
    std::unique_lock lock(doneMutex);
    size_t reported = 0;
    while (reported < todo.size()) {
      // Several decodes can end before this thread wakes, and they make one report: of 8 pictures,
      // with reported at 2 and done at 5, progress next hears 5/8.
      doneChanged.wait(lock, [&] { return done != reported; });
      reported = done;
      if (progress) {
        // Unlocked while progress runs, so a slow callback does not hold up workers at doneMutex.
        lock.unlock();
        progress(float(reported) / float(todo.size()));
        lock.lock();
      }
    }
  }
  // The workers use this function's locals by reference, so they must end before it returns.
  for (auto& t : pool) t.join();
}

std::vector<PreloadStep> PictureLoader::LoadSteps(const std::vector<std::string>& paths) {
  std::vector<PreloadStep> steps;
  const std::vector<std::string> todo = NotCached(paths);
  if (StepsOnThreads()) {
    if (!todo.empty()) steps.push_back(OnThreads(todo, nullptr, float(todo.size())));
    return steps;
  }
  for (const std::string& path : todo) steps.emplace_back([path] { PictureCache::Picture(path); });
  return steps;
}

PreloadStep PictureLoader::LoadStep(const std::string& path, std::function<bool()> skip,
                                    std::function<void()> then) {
  if (StepsOnThreads()) {
    std::function<PreloadStep::Result()> decode = OnThreads({path}, std::move(then), 1).run;
    return PreloadStep([skip = std::move(skip), decode]() -> PreloadStep::Result {
      return skip && skip() ? PreloadStep::Done() : decode();
    });
  }
  if (BackgroundDecoder::Installed()) return BesideThePage(path, std::move(skip), std::move(then));
  return PreloadStep([path, skip = std::move(skip), then = std::move(then)] {
    if (skip && skip()) return;
    PictureCache::Picture(path);
    if (then) then();
  });
}

std::vector<std::string> PictureLoader::NotCached(const std::vector<std::string>& paths) {
  std::vector<std::string> todo;
  // With b cached, {a, b, a, c} gives {a, c}.
  for (const auto& p : paths)
    if (!PictureCache::Has(p) && std::find(todo.begin(), todo.end(), p) == todo.end())
      todo.push_back(p);
  return todo;
}

bool PictureLoader::StepsOnThreads() {
  return Engine::steppedPreloads() && Engine::backgroundThreads();
}

PreloadStep PictureLoader::OnThreads(std::vector<std::string> paths, std::function<void()> then,
                                     float weight) {
  struct Decode {
    std::vector<std::string> paths;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::vector<std::thread> threads;
    // Destroying a std::thread that is still joinable ends the program, and the workers hold a
    // plain reference to this object, so they are joined before its members go.
    ~Decode() {
      for (auto& t : threads)
        if (t.joinable()) t.join();
    }
  };
  auto state = std::make_shared<Decode>();
  state->paths = std::move(paths);
  return PreloadStep(
      [state, then = std::move(then)]() -> PreloadStep::Result {
        Decode& d = *state;
        // True on the first run only: later runs find the threads there. The size test also keeps
        // an empty list from reaching ThreadCount.
        if (d.threads.empty() && d.done < d.paths.size()) {
          for (size_t i = 0, n = ThreadCount(d.paths.size()); i < n; ++i)
            d.threads.emplace_back([&d] {
              for (size_t k = d.next++; k < d.paths.size(); k = d.next++) {
                PictureCache::Picture(d.paths[k]);
                ++d.done;
              }
            });
        }
        if (d.done < d.paths.size())
          return PreloadStep::Pending(float(d.done) / float(d.paths.size()));
        // A worker raises done after its decode returns, so by now the whole list has been tried
        // and the joins wait for no decode.
        for (auto& t : d.threads) t.join();
        d.threads.clear();
        if (then) then();
        return PreloadStep::Done();
      },
      weight);
}

PreloadStep PictureLoader::BesideThePage(std::string path, std::function<bool()> skip,
                                         std::function<void()> then) {
  struct Job {
    bool started = false;
    int id = 0;
    // A step dropped while its picture decodes (its load replaced or ended)
    // lets the decoder forget the job, and the pixels it would bring.
    ~Job() {
      if (id != 0)
        if (BackgroundDecoder* decoder = BackgroundDecoder::Installed()) decoder->Forget(id);
    }
  };
  auto job = std::make_shared<Job>();
  return PreloadStep([path = std::move(path), skip = std::move(skip), then = std::move(then),
                      job]() -> PreloadStep::Result {
    if (skip && skip()) return PreloadStep::Done();
    BackgroundDecoder* decoder = BackgroundDecoder::Installed();
    if (!job->started) {
      job->started = true;
      if (decoder && !PictureCache::Has(path)) job->id = decoder->Start(path);
    }
    // An id of 0 means there is no job to wait for, and the step goes straight on to
    // PictureCache::Picture.
    if (job->id != 0 && decoder) {
      Bitmap image;
      std::string error;
      switch (decoder->Poll(job->id, image, error)) {
        case BackgroundDecoder::State::Pending:
          return PreloadStep::Pending(0.5f);
        case BackgroundDecoder::State::Done:
          PictureCache::Keep(path, std::move(image));
          break;
        case BackgroundDecoder::State::Failed:
          Log::Info("Content: the picture " + path + " is decoded on the page's own thread (" +
                    error + ")");
          break;
      }
      // The decoder has given its answer, so ~Job has nothing left to forget.
      job->id = 0;
    }
    PictureCache::Picture(path);  // in the cache by now, or decoded here
    if (then) then();
    return PreloadStep::Done();
  });
}

size_t PictureLoader::ThreadCount(size_t count) {
  // std::clamp needs an upper bound no lower than the lower one, so count must be at least 1; both
  // callers see to that. hardware_concurrency may return 0 when it cannot tell, which becomes 1;
  // 12 cores and 3 pictures give 3.
  return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::min<size_t>(count, 8));
}

}  // namespace snapfit
