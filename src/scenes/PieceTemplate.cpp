/*
 * Defines the one shared recipe that turns a root object into a jigsaw piece: it adds the
 * renderers first and then hands their pointers to the Puzzle_obj that works with them.
 */
#include "scenes/PieceTemplate.h"

#include <memory>

#include "pieces/Puzzle_obj.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/SpriteRenderer.h"

namespace snapfit {

PrefabRef PieceTemplate() {
  // Made on the first call and shared by later ones; the recipe captures nothing, so it does not
  // depend on who asked first.
  static const PrefabRef prefab = std::make_shared<const Prefab>(
      Prefab{"Puzzle", [](SceneObject& root) {
               Scene& scene = *root.scene();
               SpriteRenderer* body = root.AddComponent<SpriteRenderer>();
               // The captures by reference hold because tab is used only while this run of the
               // recipe lasts.
               auto tab = [&](const char* name) {
                 return scene.CreateObject(name, &root)->AddComponent<SpriteRenderer>();
               };
               SpriteRenderer* top = tab("TopOut");
               SpriteRenderer* bottom = tab("BottomOut");
               SpriteRenderer* left = tab("LeftOut");
               SpriteRenderer* right = tab("RightOut");
               SpriteRenderer* shade = tab("Shade");
               Puzzle_obj* piece = root.AddComponent<Puzzle_obj>();
               piece->SR = body;
               piece->SrTopOut = top;
               piece->SrBottomOut = bottom;
               piece->SrLeftOut = left;
               piece->SrRightOut = right;
               piece->SrShade = shade;
               piece->shader = Shader::Piece();
             }});
  return prefab;
}

}  // namespace snapfit
