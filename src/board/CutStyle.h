#pragma once
// CutStyle: the shape of the sides two pieces share. The cut asks its style
// whether pieces have tabs at all, which tab shapes it cuts with (made from
// the bundled tab mask or drawn by the style) and, for each side, which of
// them that side takes. The classic style cuts every tab from the bundled
// mask and draws nothing, so its boards are cut as they always were.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Random.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class CutStyle {
 public:
  // The styles by number, as the preference store and puzzle codes keep them.
  enum class Id : int { classic = 0, irregular = 1, squares = 2 };
  static constexpr int kCount = 3;

  virtual ~CutStyle() = default;

  // The style numbered `id`; the classic one for a number outside the styles.
  static const CutStyle& Of(int id);
  static const CutStyle& Of(Id id) { return Of(int(id)); }
  // `id` names a style.
  static bool Known(int id) { return id >= 0 && id < kCount; }

  virtual Id id() const = 0;
  // The name the difficulty panel shows ("Classic").
  virtual std::string_view name() const = 0;
  // False: every piece is a plain rectangle, no side has a tab or a hollow.
  virtual bool HasTabs() const { return true; }
  // The tab shapes, each like the bundled tab mask `mask` (one tab pointing
  // right, base on the left edge): the same textures on every call, so shapes
  // made ahead are known again. At most 16.
  virtual std::vector<std::shared_ptr<Sprite>> TabShapes(const Sprite& mask) const = 0;
  // The shape of one shared side, drawn from the cut's generator after the
  // piece's own draws (its bottom side, then its right side); a style of one
  // shape draws nothing.
  virtual int DrawShape(RandomGenerator& random) const {
    (void)random;
    return 0;
  }

 protected:
  // The one shape of a style that cuts with the bundled mask.
  static std::vector<std::shared_ptr<Sprite>> MaskAlone(const Sprite& mask);
};

}  // namespace snapfit
