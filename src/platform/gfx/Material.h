#pragma once
// A material: a shader, named textures each with a texture offset and scale
// (uv' = uv * scale + offset), and a colour.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Texture.h"

namespace snapfit {

class Material final {
 public:
  // A null shader is logged and replaced by the plain sprite shader.
  explicit Material(std::shared_ptr<const Shader> shader);
  static std::shared_ptr<Material> Create(std::shared_ptr<const Shader> shader) {
    return std::make_shared<Material>(std::move(shader));
  }

  const std::shared_ptr<const Shader>& shader() const { return shader_; }

  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  // Null when the material holds no texture of that name.
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vec2 offset);
  void SetTextureScale(std::string_view name, Vec2 scale);
  // (0, 0) and (1, 1) for a name never set.
  Vec2 GetTextureOffset(std::string_view name) const;
  Vec2 GetTextureScale(std::string_view name) const;
  // The texture named "_MainTex".
  std::shared_ptr<Texture> mainTexture() const { return GetTexture(Shader::kMainTex); }

  // The slot of `name`, or null: what the renderers read each frame.
  struct Slot {
    std::string name;
    std::shared_ptr<Texture> texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };
  const Slot* FindSlot(std::string_view name) const;

  // Changes with every SetTexture, SetTextureOffset, SetTextureScale and
  // SetColor, and is never shared with another material, so a renderer can
  // tell that a material it drew before is unchanged.
  uint64_t version() const { return version_; }
  // Materials made or changed so far, on any thread: while it stands, every
  // material's version stands too.
  static uint64_t changeCount();

  Color color() const { return color_; }
  void SetColor(Color color);

 private:
  Slot& SlotFor(std::string_view name);

  std::shared_ptr<const Shader> shader_;
  uint64_t version_ = 0;
  std::vector<Slot> slots_;
  Color color_{1, 1, 1, 1};
};

}  // namespace snapfit
