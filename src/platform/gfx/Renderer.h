#pragma once
// The renderer interface and its draw lists. A frame is one camera view, the
// world's sprite renderers (sorted here by layer, then order, then key) and
// the screen-space quads of the UI, drawn after the world in list order.
// Colours blend with straight alpha: rgb = src * a + dst * (1 - a),
// alpha = a + dst.a * (1 - a). Every implementation draws the same pixels
// within 2 per channel (the CPU renderer is the reference).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/OrthoCamera.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/Texture.h"

namespace snapfit {

// One sprite renderer, in world space.
struct DrawItem {
  const Sprite* sprite = nullptr;      // null or texture-less: nothing drawn
  const Material* material = nullptr;  // null: the plain sprite shader, white
  Color color{1, 1, 1, 1};             // the renderer's colour
  Vec3 position;                       // world transform of the renderer's object
  Quat rotation;
  Vec3 scale{1, 1, 1};
  int layer = 0;  // sort: layer, then order, then key; higher is drawn on top
  int order = 0;
  uint64_t key = 0;
  // A stamp that changes whenever the item may draw differently (the sprite
  // renderers give one); an item with the key and a non-zero stamp of one
  // drawn before is the same, as long as no sprite, material or texture
  // changed in place (their change counts). 0: unknown, compare it whole.
  uint64_t change = 0;
};

// A screen-space quad (UI images, text glyphs).
struct ScreenItem {
  const Texture* texture = nullptr;      // null = solid colour
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture coordinates 0..1, v from the bottom
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, origin bottom-left
  Color color{1, 1, 1, 1};
  // Optional clip rectangle in screen pixels (scroll views).
  bool clip = false;
  float cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
};

// What the last Render call did: the counts the dump's "render" key and
// `--stats` report. A renderer without draw calls (the CPU one) counts quads only.
struct RenderStats {
  int drawCalls = 0;
  int textureBinds = 0;      // textures bound to a unit (uploads included)
  int uploads = 0;           // textures uploaded whole or refreshed
  uint64_t uploadBytes = 0;  // bytes of pixels and vertices sent to the GPU
  int quads = 0;             // world and screen quads of the frame
  // Of `quads`, the world quads shown from the kept layer: drawn into it in an
  // earlier frame and not drawn again in this one.
  int keptQuads = 0;
  // What the kept layer did this frame.
  enum class Layer {
    None,      // not used: the world was drawn straight to the screen
    Kept,      // shown as it was
    Extended,  // items that stood still were added to it, then shown
    Rebuilt,   // an item in it or the view changed: drawn again, then shown
  };
  Layer layer = Layer::None;
};

// "none", "kept", "extended", "rebuilt".
const char* LayerName(RenderStats::Layer layer);

// A world list its maker keeps from frame to frame (the sprite renderers'):
// item i stays the same renderer's while `layout` stands, and each item
// rewritten is logged, so a reader that remembers how far it read works out
// again only the items logged since. An item without a sprite draws nothing
// (a renderer hidden or gone keeps its place).
struct KeptDrawList {
  std::vector<DrawItem> items;
  uint64_t layout = 1;        // a new number whenever the items were laid out anew
  std::vector<uint32_t> log;  // items rewritten since log entry `logStart`, oldest first
  uint64_t logStart = 0;      // the entries of this layout dropped before log[0]
  uint64_t logEnd() const { return logStart + log.size(); }
  // Appends the items with a sprite, in list order.
  void AppendDrawn(std::vector<DrawItem>& out) const;
};

// The world of a frame: `items`, with the items of `kept` (when given) in
// place before items[keptAt], by reference.
struct FrameWorld {
  const std::vector<DrawItem>* items = nullptr;
  const KeptDrawList* kept = nullptr;
  size_t keptAt = 0;
  // Every item in list order, the kept ones without a sprite left out.
  void Flatten(std::vector<DrawItem>& out) const;
};

class Renderer {
 public:
  virtual ~Renderer();
  virtual const char* name() const = 0;
  // Draws one frame of view.width x view.height pixels. `world` may be
  // reordered (sorted in place).
  virtual void Render(const CameraView& view, std::vector<DrawItem>& world,
                      const std::vector<ScreenItem>& screen) = 0;
  // The same for a world that is partly a kept list: unless a renderer reads
  // the kept list's log (the GL one), the flattened list is drawn.
  virtual void RenderKept(const CameraView& view, const FrameWorld& world,
                          const std::vector<ScreenItem>& screen);
  // Readies a frame about to be drawn, a part at a time, so that no one call
  // holds all of a new scene's texture uploads: sends about `byteBudget`
  // bytes (at least one part) of the textures the frame would draw that the
  // renderer does not hold yet. True when nothing was left to send (the
  // draw then uploads nothing), false when it sent a part. Renderers that
  // upload nothing (the CPU one) are always ready.
  virtual bool Prepare(const CameraView& view, const std::vector<DrawItem>& world,
                       const std::vector<ScreenItem>& screen, uint64_t byteBudget);
  // Readies the world of a frame about to be drawn, about `itemBudget` of
  // its kept items at a time (what the draw would work out for each item);
  // true when all are ready. The draw still looks at every item, so one
  // changed after a part is drawn as it is. Renderers that keep nothing
  // from frame to frame (the CPU one) are always ready.
  virtual bool PrepareWorld(const FrameWorld& world, size_t itemBudget);
  // The last frame drawn, RGBA8, rows from the bottom. False when there is none.
  virtual bool ReadPixels(std::vector<uint8_t>& rgbaRowsFromBottom, int& w, int& h) = 0;
  // The counts of the last Render call (all zero before the first).
  const RenderStats& stats() const { return stats_; }
  // A number no other renderer of the program has (one made where a freed
  // one was included): a frame drawn by it is told from another's.
  uint64_t id() const { return id_; }

 protected:
  RenderStats stats_;

 private:
  static uint64_t NextId();
  const uint64_t id_ = NextId();
  std::vector<DrawItem> flat_;  // RenderKept's flattened world, kept for its memory
};

// Stable sort by (layer, order, key): the draw order of the world (DrawOrder
// keeps the same order from frame to frame).
void SortDrawItems(std::vector<DrawItem>& items);

}  // namespace snapfit
