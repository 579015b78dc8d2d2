#pragma once
// A sound file the game can play: its name, its path and how it is held.
// Music is streamed from the file while it plays; short sounds (clicks) are
// decoded once into memory. A clip only names the file: the audio device
// opens it when a source first plays it, and reports a file it cannot read.
#include <cstdint>
#include <memory>
#include <string>

namespace snapfit {

class AudioClip final {
 public:
  enum class LoadType { Streaming, InMemory };

  // A clip of the file at `path`; its name is the file name without folder
  // and extension ("sounds/click.wav" gives "click").
  static std::shared_ptr<AudioClip> Create(std::string path, LoadType loadType);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  LoadType loadType() const { return loadType_; }
  bool streamed() const { return loadType_ == LoadType::Streaming; }
  // Unique over the run, so devices can key their decoded data on it.
  uint64_t id() const { return id_; }

 private:
  struct PrivateTag {};

 public:
  AudioClip(PrivateTag, std::string path, LoadType loadType);  // use Create

 private:
  std::string name_;
  std::string path_;
  LoadType loadType_ = LoadType::InMemory;
  uint64_t id_ = 0;
};

}  // namespace snapfit
