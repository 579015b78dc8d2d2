#pragma once
// The shaders the renderers know. A shader is a name and a kind; each
// renderer implements every kind the same way:
//   Sprite: colour = "_MainTex" x material colour x renderer colour.
//   Piece:  rgb = "_MainTex".rgb x material colour x renderer colour;
//           alpha = "_Alpha".a x material alpha x renderer alpha
//           (the picture's own alpha is ignored: the mask alone cuts the shape).
//           A point-filtered mask shown magnified is read as a shape whose
//           outline is drawn smooth, a pixel wide, outside it (MaskCoverage).
//   The piece shade (a piece's soft shadow) is the piece kind whose mask is
//   read blended between its four nearest texels at every scale, whatever its
//   filter: a soft shape from a point-filtered atlas page shows no texel
//   steps, and it draws in the same batches as the pieces.
// Both sample every texture at the sprite's texture coordinate, transformed by
// that texture's scale and offset on the material. For a sprite renderer
// "_MainTex" is the sprite's own texture, as sprite renderers bind it; the
// material's "_MainTex" entry gives only its offset and scale. Any other
// texture the material does not hold reads as opaque white.
#include <memory>
#include <string>

namespace snapfit {

class Shader final {
 public:
  enum class Kind { Sprite, Piece };

  static constexpr const char* kMainTex = "_MainTex";
  static constexpr const char* kAlpha = "_Alpha";

  // The shared instances, named "Snapfit/Sprite", "Snapfit/Piece" and "Snapfit/PieceShade".
  static std::shared_ptr<const Shader> Sprite() {
    static const auto shader = std::make_shared<const Shader>(Kind::Sprite, "Snapfit/Sprite");
    return shader;
  }
  static std::shared_ptr<const Shader> Piece() {
    static const auto shader = std::make_shared<const Shader>(Kind::Piece, "Snapfit/Piece");
    return shader;
  }

  static std::shared_ptr<const Shader> PieceShade() {
    static const auto shader =
        std::make_shared<const Shader>(Kind::Piece, "Snapfit/PieceShade", true);
    return shader;
  }

  Shader(Kind kind, std::string name, bool blendsMask = false)
      : kind_(kind), name_(std::move(name)), blendsMask_(blendsMask) {}

  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  // A piece shader that reads "_Alpha" blended between texels at every scale.
  bool blendsMask() const { return blendsMask_; }

 private:
  Kind kind_ = Kind::Sprite;
  std::string name_;
  bool blendsMask_ = false;
};

}  // namespace snapfit
