// A piece's set-up: body and tab sprites, one piece material per renderer,
// point filtering, tab positions on the body's edges, the rotation option read
// once, and the body rectangle.
#include <gtest/gtest.h>

#include <string>

#include "../board/BoardTestScene.h"

namespace snapfit {
namespace {

using namespace boardtest;

struct Side {
  const char* name;
  Ref<SpriteRenderer> Puzzle_obj::*renderer;
  std::shared_ptr<Sprite> Puzzle_obj::*picture;
  std::shared_ptr<Sprite> Puzzle_obj::*mask;
  Vec3 (*position)(float w, float h);
};

const Side kSides[] = {
    {"top", &Puzzle_obj::SrTopOut, &Puzzle_obj::SpTopOut, &Puzzle_obj::AlphaTopOut,
     [](float, float h) {
       return Vec3{0, 0.5f * h, 0};
     }},
    {"bottom", &Puzzle_obj::SrBottomOut, &Puzzle_obj::SpBottomOut, &Puzzle_obj::AlphaBottomOut,
     [](float, float h) {
       return Vec3{0, -0.5f * h, 0};
     }},
    {"left", &Puzzle_obj::SrLeftOut, &Puzzle_obj::SpLeftOut, &Puzzle_obj::AlphaLeftOut,
     [](float w, float) {
       return Vec3{-0.5f * w, 0, 0};
     }},
    {"right", &Puzzle_obj::SrRightOut, &Puzzle_obj::SpRightOut, &Puzzle_obj::AlphaRightOut,
     [](float w, float) {
       return Vec3{0.5f * w, 0, 0};
     }},
};

void ExpectPieceMaterial(const SpriteRenderer& r, const Sprite& picture, const Sprite& mask,
                         const std::string& what) {
  ASSERT_TRUE(r.material()) << what;
  EXPECT_EQ(r.material()->shader(), Shader::Piece()) << what;
  EXPECT_EQ(r.material()->GetTexture(Shader::kMainTex), picture.texture()) << what;
  EXPECT_EQ(r.material()->GetTexture(Shader::kAlpha), mask.texture()) << what;
  for (const char* slot : {Shader::kMainTex, Shader::kAlpha}) {
    EXPECT_EQ(r.material()->GetTextureOffset(slot), (Vec2{0, 0})) << what;
    EXPECT_EQ(r.material()->GetTextureScale(slot), (Vec2{1, 1})) << what;
  }
  EXPECT_EQ(picture.texture()->filterMode(), Texture::FilterMode::Point) << what;
  EXPECT_EQ(mask.texture()->filterMode(), Texture::FilterMode::Point) << what;
}

// Every piece of a cut board: the body and each present tab are drawn with
// their own material and sit on the body's edges; absent tabs are left as
// the template has them (the top-left corner has neither top nor left).
TEST(PieceSetupTest, BodyAndPresentTabsAreSetUpAbsentTabsLeftAlone) {
  BoardScene scene(TickOrder::Forward, 6);
  scene.Build(4, 3, 400, 240, 40);  // body 100 x 80 px = 2.5 x 2 world units
  const float w = 2.5f, h = 2.0f;
  int present = 0, absent = 0;
  for (size_t k = 0; k < scene.Count(); ++k) {
    const Puzzle_obj* p = scene.Piece(k);
    const std::string where = p->gameObject().name();
    ASSERT_TRUE(p->SR) << where;
    EXPECT_EQ(p->SR->sprite(), p->Sp) << where;
    ExpectPieceMaterial(*p->SR, *p->Sp, *p->Alpha, where + " body");
    for (const Side& side : kSides) {
      const SpriteRenderer& r = *(p->*side.renderer);
      const std::string what = where + " " + side.name;
      if (const auto& picture = p->*side.picture) {
        ++present;
        EXPECT_EQ(r.sprite(), picture) << what;
        ExpectPieceMaterial(r, *picture, *(p->*side.mask), what);
        EXPECT_EQ(r.transform().localPosition(), side.position(w, h)) << what;
      } else {
        ++absent;
        EXPECT_FALSE(r.sprite()) << what;
        EXPECT_FALSE(r.material()) << what;
        EXPECT_EQ(r.transform().localPosition(), (Vec3{0, 0, 0})) << what;
      }
    }
  }
  EXPECT_GT(present, 0);
  EXPECT_GT(absent, 0);
  // Each renderer owns its material.
  const Puzzle_obj* corner = scene.Piece(0, 0);
  EXPECT_FALSE(corner->SpTopOut);
  EXPECT_FALSE(corner->SpLeftOut);
  EXPECT_FALSE(corner->SrTopOut->sprite());
  EXPECT_FALSE(corner->SrLeftOut->sprite());
  EXPECT_NE(scene.Piece(0, 1)->SR->material(), corner->SR->material());
}

TEST(PieceSetupTest, LonePieceDrawsItsBodyAlone) {
  BoardScene scene;
  scene.Build(1, 1, 200, 100, 100);
  const Puzzle_obj* p = scene.Piece(0, 0);
  for (const Side& side : kSides) EXPECT_FALSE((p->*side.renderer)->sprite()) << side.name;
  ASSERT_TRUE(p->SR->sprite());
  // Body rectangle: 2 x 1 world units around the piece's position.
  const Vec3 at = p->transform().position();
  EXPECT_EQ(p->pMin, at + Vec3(-1, -0.5f, 0));
  EXPECT_EQ(p->pMax, at + Vec3(1, 0.5f, 0));
}

TEST(PieceSetupTest, TabsSitOnTheBodyEdgesWhateverTheirOwnSize) {
  // A wide cell: the tabs' own sizes (33 x 26 px and 33 x 80 px) differ from
  // the body's half sizes, and only the body decides where they sit.
  BoardScene scene(TickOrder::Forward, 8);
  scene.Build(3, 3, 300, 240, 20);  // body 100 x 80 px = 5 x 4 units
  int checked = 0;
  for (size_t k = 0; k < scene.Count(); ++k) {
    const Puzzle_obj* p = scene.Piece(k);
    if (p->SpTopOut) {
      EXPECT_EQ(p->SrTopOut->transform().localPosition(), (Vec3{0, 2, 0}));
      ++checked;
    }
    if (p->SpRightOut) {
      EXPECT_EQ(p->SrRightOut->transform().localPosition(), (Vec3{2.5f, 0, 0}));
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(PieceSetupTest, RotationOptionIsReadOnceAtSetUp) {
  BoardScene scene(TickOrder::Forward, 12);
  scene.settings->SetPovorot(true);
  scene.Build(3, 2, 300, 200);
  scene.settings->SetPovorot(false);
  scene.Frames(2);
  int turned = 0;
  for (size_t k = 0; k < scene.Count(); ++k) {
    EXPECT_TRUE(scene.Piece(k)->GetIsPovorot_puzzle());
    const float z = scene.Piece(k)->transform().eulerZ();
    if (std::fabs(z) > 1e-3f && std::fabs(z - 360.0f) > 1e-3f) ++turned;
  }
  EXPECT_GT(turned, 0) << "the pieces keep the turns the board gave them";
}

TEST(PieceSetupTest, OptionOffMakesEveryPieceUpright) {
  BoardScene scene(TickOrder::Forward, 12);
  scene.Build(3, 2, 300, 200);
  for (size_t k = 0; k < scene.Count(); ++k) {
    EXPECT_FALSE(scene.Piece(k)->GetIsPovorot_puzzle());
    EXPECT_EQ(scene.Piece(k)->transform().rotation(), Quat::Identity());
  }
}

}  // namespace
}  // namespace snapfit
