/*
 * Builds the JSON description of the UI by walking the same canvas and node lists that drawing
 * uses, but with inactive ones included. Each object gives at most one entry, whose kind comes
 * from the first matching component. Layout is updated first so that the rectangles are current.
 */
#include "platform/ui/UiDump.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTree.h"

namespace snapfit {
namespace {

// A null graphic or one that is not an Image gives an empty name, since dynamic_cast yields null
// in both cases.
std::string SpriteName(const Graphic* g) {
  const auto* img = dynamic_cast<const Image*>(g);
  return img && img->sprite ? img->sprite->name : std::string();
}

}  // namespace

nlohmann::json DumpUi() {
  UpdateUiLayout();
  nlohmann::json out = nlohmann::json::array();
  for (Canvas* canvas : UiCanvases(true)) {
    for (const UiNode& node : UiNodes(*canvas, true)) {
      SceneObject& obj = *node.object;
      const Component* main = nullptr;
      const char* kind = nullptr;
      const Selectable* selectable = nullptr;
      const Graphic* shown = nullptr;
      // The order decides the kind: a button that also has an Image on its object is reported as a
      // button, and that Image can still supply the sprite through tintTarget.
      if (auto* c = obj.GetComponent<Canvas>()) {
        main = c, kind = "canvas";
      } else if (auto* b = obj.GetComponent<Button>()) {
        main = selectable = b, kind = "button", shown = b->tintTarget();
      } else if (auto* t = obj.GetComponent<Toggle>()) {
        main = selectable = t, kind = "toggle", shown = t->tintTarget();
      } else if (auto* i = obj.GetComponent<Image>()) {
        main = shown = i, kind = "image";
      } else if (auto* x = obj.GetComponent<Text>()) {
        main = x, kind = "text";
      }
      // Objects with none of these components get no entry, but their children are still visited
      // as nodes of their own.
      if (!kind) continue;
      const Rect r = UiScreenRectOf(obj);
      // The search includes children so that a control finds its label; for other kinds the text
      // is used only if it is the entry's own component.
      const Text* label = obj.GetComponentInChildren<Text>();
      const auto* toggle = dynamic_cast<const Toggle*>(selectable);
      out.push_back({
          {"path", obj.path()},
          {"kind", kind},
          {"active", obj.activeInHierarchy() && main->enabled},
          {"interactable", selectable != nullptr && selectable->IsInteractable()},
          {"rect", {r.x, r.y, r.x + r.width, r.y + r.height}},
          {"text", label && (selectable || main == label) ? label->text : std::string()},
          {"value", toggle ? nlohmann::json(toggle->isOn()) : nlohmann::json(nullptr)},
          {"sprite", SpriteName(shown)},
      });
    }
  }
  return out;
}

}  // namespace snapfit
