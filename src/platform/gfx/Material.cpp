/*
 * Holds a shader, a colour and named texture slots, and stamps the material with a fresh number
 * from one process-wide counter when it changes. Setters reach a slot through SlotFor, which adds
 * a missing one; getters use FindSlot and fall back to defaults, adding nothing.
 */
#include "platform/gfx/Material.h"

#include <atomic>

#include "platform/core/Log.h"

namespace snapfit {
namespace {

std::atomic<uint64_t> g_nextVersion{1};

// Relaxed order is enough: the numbers need only be distinct and order no other memory.
uint64_t NextVersion() { return g_nextVersion.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

uint64_t Material::changeCount() { return g_nextVersion.load(std::memory_order_relaxed); }

void Material::SetColor(Color color) {
  // An equal colour keeps the version, while the slot setters take a new one even for an equal
  // value.
  if (color == color_) return;
  color_ = color;
  version_ = NextVersion();
}

Material::Material(std::shared_ptr<const Shader> shader)
    : shader_(std::move(shader)), version_(NextVersion()) {
  if (!shader_) {
    Log::Error("Material - made without a shader; using the plain sprite shader");
    shader_ = Shader::Sprite();
  }
}

const Material::Slot* Material::FindSlot(std::string_view name) const {
  for (const Slot& s : slots_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

Material::Slot& Material::SlotFor(std::string_view name) {
  version_ = NextVersion();  // every caller changes the slot
  for (Slot& s : slots_) {
    if (s.name == name) return s;
  }
  // Adding a name may move the slots, so pointers from an earlier FindSlot must not be kept across
  // it.
  slots_.push_back(Slot{std::string(name)});
  return slots_.back();
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  SlotFor(name).texture = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  const Slot* s = FindSlot(name);
  return s ? s->texture : nullptr;
}

void Material::SetTextureOffset(std::string_view name, Vec2 offset) {
  SlotFor(name).offset = offset;
}

void Material::SetTextureScale(std::string_view name, Vec2 scale) { SlotFor(name).scale = scale; }

Vec2 Material::GetTextureOffset(std::string_view name) const {
  const Slot* s = FindSlot(name);
  return s ? s->offset : Vec2{0, 0};
}

Vec2 Material::GetTextureScale(std::string_view name) const {
  const Slot* s = FindSlot(name);
  return s ? s->scale : Vec2{1, 1};
}

}  // namespace snapfit
