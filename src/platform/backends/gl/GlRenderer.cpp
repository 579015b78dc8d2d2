#include "platform/backends/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/core/Log.h"
#include "platform/gfx/DrawGeometry.h"
#include "platform/gfx/DrawOrder.h"

namespace snapfit {
namespace {

// Screen quads arrive in pixels (a_pos). World quads (u_world = 1) arrive in
// world units, kept from frame to frame whatever the view: each vertex holds
// the quad's corners (0, 0) in a_pos, (1, 0) and (0, 1) in a_axes, which
// corner it is in a_corner.xy, and its mask's texels along s and t in
// a_corner.zw; the shader maps the corners as MakeWorldQuad does
// (WorldToScreen, snapped to 1/256 pixel) and the rim as MaskSoftness, so the
// pixels are those of quads worked out on the CPU. u_scale = (2 / width,
// 2 / height) maps pixels to clip space. Texture coordinates want high
// precision where the fragment stage has it (large pictures need more than
// mediump's 10 bits).
const char* kVertexShader = R"(#version 100
attribute vec2 a_pos;
attribute vec2 a_uv0;
attribute vec2 a_uv1;
attribute vec4 a_color;
attribute float a_soft;
attribute vec4 a_axes;
attribute vec4 a_corner;
uniform vec2 u_scale;
uniform float u_world;
uniform vec2 u_view;
uniform float u_upp;
uniform vec2 u_half;
varying vec2 v_uv0;
varying vec2 v_uv1;
varying vec4 v_color;
varying float v_soft;
vec2 Snapped(vec2 world) {
  vec2 p = ((world - u_view) / u_upp + u_half) * 256.0;
  return sign(p) * floor(abs(p) + 0.5) / 256.0;
}
void main() {
  v_uv0 = a_uv0;
  v_uv1 = a_uv1;
  v_color = a_color;
  v_soft = a_soft;
  vec2 pixel = a_pos;
  if (u_world > 0.5) {
    vec2 o = Snapped(a_pos);
    vec2 s = Snapped(a_axes.xy) - o;
    vec2 t = Snapped(a_axes.zw) - o;
    pixel = o + a_corner.x * s + a_corner.y * t;
    float soft = max(a_corner.z / length(s), a_corner.w / length(t));
    if (a_soft >= 0.0)  // a blended mask (-1) keeps its mark
      v_soft = soft > 0.0 && soft < 1.0 ? clamp(soft, 1.0 / 1024.0, 0.5) : 0.0;
  }
  gl_Position = vec4(pixel * u_scale - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentPrelude = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_main;
uniform sampler2D u_alpha;
varying vec2 v_uv0;
varying vec2 v_uv1;
varying vec4 v_color;
varying float v_soft;
)";

// Colour = "_MainTex" x colour. A batch of screen quads may use up to four
// textures: v_uv1.y picks the unit (u_main, u_tex1, u_tex2, u_tex3), constant
// over a quad; a solid quad (v_uv1.x = 1) reads white instead.
const char* kSpriteFragment = R"(
uniform sampler2D u_tex1;
uniform sampler2D u_tex2;
uniform sampler2D u_tex3;
void main() {
  vec4 texel;
  if (v_uv1.y < 0.5) {
    texel = texture2D(u_main, v_uv0);
  } else if (v_uv1.y < 1.5) {
    texel = texture2D(u_tex1, v_uv0);
  } else if (v_uv1.y < 2.5) {
    texel = texture2D(u_tex2, v_uv0);
  } else {
    texel = texture2D(u_tex3, v_uv0);
  }
  gl_FragColor = mix(texel, vec4(1.0), v_uv1.x) * v_color;
}
)";

// Texture units: 0 "_MainTex" (u_main), 1 "_Alpha" (u_alpha), then the
// sprite shader's three more textures of a screen batch.
constexpr int kUnits = 5;
constexpr int kExtraUnits = 3;

// Colour from "_MainTex", opacity from the alpha of "_Alpha". A point-filtered
// mask (v_soft > 0) is read as four texel centres and smoothed at its outline
// as MaskCoverage (DrawGeometry.h) does; u_alphaSize is its size in texels.
// A piece shade's mask (v_soft < 0) is the plain blend of those four
// (BlendedTexels).
const char* kPieceFragment = R"(
uniform vec2 u_alphaSize;
float Coverage() {
  if (v_soft == 0.0) return texture2D(u_alpha, v_uv1).a;
  vec2 p = v_uv1 * u_alphaSize - 0.5;
  vec2 f = floor(p);
  vec2 a = p - f;
  vec2 c0 = (f + 0.5) / u_alphaSize;
  vec2 c1 = (f + 1.5) / u_alphaSize;
  float a00 = texture2D(u_alpha, c0).a;
  float a10 = texture2D(u_alpha, vec2(c1.x, c0.y)).a;
  float a01 = texture2D(u_alpha, vec2(c0.x, c1.y)).a;
  float a11 = texture2D(u_alpha, c1).a;
  if (v_soft < 0.0) {
    float bottom = a00 + (a10 - a00) * a.x;
    float top = a01 + (a11 - a01) * a.x;
    return bottom + (top - bottom) * a.y;
  }
  if (a00 == a10 && a00 == a01 && a00 == a11) return a00;
  if (a00 * (1.0 - a00) + a10 * (1.0 - a10) + a01 * (1.0 - a01) + a11 * (1.0 - a11) > 0.0)
    return a.y < 0.5 ? (a.x < 0.5 ? a00 : a10) : (a.x < 0.5 ? a01 : a11);
  float b = mix(mix(a00, a10, a.x), mix(a01, a11, a.x), a.y);
  return clamp(1.0 + (b - 0.5) / v_soft, 0.0, 1.0);
}
void main() {
  gl_FragColor = vec4(texture2D(u_main, v_uv0).rgb, Coverage()) * v_color;
}
)";

// The kept layer's copy to the screen: the texel as it is (nearest
// sampling, texel centres on pixel centres), the cheapest fragment there is.
const char* kCopyFragment = R"(
void main() {
  gl_FragColor = texture2D(u_main, v_uv0);
}
)";

struct Vertex {
  float x, y;
  float u0, v0;  // "_MainTex"
  float u1, v1;  // "_Alpha"
  float r, g, b, a;
  float soft;  // DrawQuad::maskSoftness, or -1 for a blended mask (blendMask)
  // World quads only: the corners (1, 0) and (0, 1), this vertex's corner,
  // the mask's texels along s and t (0: not point-filtered).
  float sx = 0, sy = 0, tx = 0, ty = 0;
  float cs = 0, ct = 0, maskS = 0, maskT = 0;
};

// a_pos, a_uv0, a_uv1, a_color, a_soft, a_axes, a_corner.
constexpr GLuint kAttributes = 7;

// A draw call addresses at most 65,536 vertices: 16-bit indices (WebGL 1 and
// GLES 2 without extensions), the attributes pointed at the batch's first vertex.
constexpr int kMaxQuads = 16384;

// An item that changed while keeping its place (moved, turned, recoloured)
// joins the kept layer only after standing still this many frames: a dragged
// piece that pauses under a resting finger stays out of it, since the layer
// would have to be drawn again as soon as it moves on.
constexpr uint32_t kSettleFrames = 30;

// The kept layer is used from this many still world quads on; below it a
// straight draw costs less than the layer's full-screen copy.
constexpr size_t kDefaultLayerMinQuads = 64;

struct Program {
  GLuint program = 0;
  GLint uScale = -1;
  GLint uWorld = -1, uView = -1, uUpp = -1, uHalf = -1;
  GLint uAlphaSize = -1;  // the piece shader's
};

GLuint Compile(GLenum type, const std::string& source, std::string* error) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             " shader failed to compile: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool Link(const char* fragmentBody, Program* out, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, std::string(kFragmentPrelude) + fragmentBody, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Fixed attribute slots, so one vertex layout serves both programs.
  glBindAttribLocation(p, 0, "a_pos");
  glBindAttribLocation(p, 1, "a_uv0");
  glBindAttribLocation(p, 2, "a_uv1");
  glBindAttribLocation(p, 3, "a_color");
  glBindAttribLocation(p, 4, "a_soft");
  glBindAttribLocation(p, 5, "a_axes");
  glBindAttribLocation(p, 6, "a_corner");
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    *error = std::string("shader program failed to link: ") + log;
    glDeleteProgram(p);
    return false;
  }
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "u_main"), 0);
  const GLint alpha = glGetUniformLocation(p, "u_alpha");
  if (alpha >= 0) glUniform1i(alpha, 1);
  const char* extra[kExtraUnits] = {"u_tex1", "u_tex2", "u_tex3"};
  for (int i = 0; i < kExtraUnits; ++i) {
    const GLint at = glGetUniformLocation(p, extra[i]);
    if (at >= 0) glUniform1i(at, 2 + i);
  }
  out->program = p;
  out->uScale = glGetUniformLocation(p, "u_scale");
  out->uWorld = glGetUniformLocation(p, "u_world");
  out->uView = glGetUniformLocation(p, "u_view");
  out->uUpp = glGetUniformLocation(p, "u_upp");
  out->uHalf = glGetUniformLocation(p, "u_half");
  out->uAlphaSize = glGetUniformLocation(p, "u_alphaSize");
  return true;
}

}  // namespace

struct GlRenderer::Impl {
  struct CachedTexture {
    GLuint name = 0;
    uint64_t version = 0;
    Texture::FilterMode filter = Texture::FilterMode::Bilinear;
    // Being uploaded in parts (Prepare): rows [0, rows) of `partVersion`
    // are sent; `version` is kPartial until the last band.
    uint64_t partVersion = 0;
    int rows = 0;
  };
  static constexpr uint64_t kPartial = ~uint64_t(0);

  // What a batch shares; a change starts a new batch.
  struct BatchState {
    Shader::Kind kind = Shader::Kind::Sprite;
    GLuint main = 0, alpha = 0;
    float alphaW = 1, alphaH = 1;  // the mask's size in texels (same name, same size)
    GLuint extra[kExtraUnits] = {0, 0, 0};  // sprite batches: units 2.. (0 = none)
    bool scissor = false;
    PixelBox box;
    bool operator==(const BatchState& o) const {
      return kind == o.kind && main == o.main && alpha == o.alpha && extra[0] == o.extra[0] &&
             extra[1] == o.extra[1] && extra[2] == o.extra[2] && scissor == o.scissor &&
             (!scissor || (box.x0 == o.box.x0 && box.y0 == o.box.y0 && box.x1 == o.box.x1 &&
                           box.y1 == o.box.y1));
    }
  };

  // A run of world quads in the world buffer drawn with one call.
  struct WorldBatch {
    BatchState state;
    uint32_t stateId = 0;  // its place in `states`
    size_t firstQuad = 0;
    size_t quads = 0;
  };

  // The last texture looked up, so a run of quads from the same atlas page
  // costs no map lookup.
  struct Memo {
    const Texture* texture = nullptr;
    uint64_t version = 0;
    Texture::FilterMode filter = Texture::FilterMode::Bilinear;
    GLuint name = 0;
  };

  // An item as drawn last frame at its place in the draw order: when the
  // item, its sprite, material and textures are as they were, its quad (in
  // world units, whatever the view) and state are taken from here instead of
  // being worked out again.
  struct ItemMemo {
    DrawItem item;
    Rect rect;
    Vec2 pivot;
    float ppu = 0;
    const Texture* main = nullptr;  // held by the sprite while it is not changed
    uint64_t mainId = 0, mainVersion = 0;
    Texture::FilterMode mainFilter = Texture::FilterMode::Bilinear;
    const Texture* alpha = nullptr;  // held by the material while its version stands
    uint64_t alphaVersion = 0;
    Texture::FilterMode alphaFilter = Texture::FilterMode::Bilinear;
    uint64_t materialVersion = 0;
    Color materialColor;
    bool drawn = false;
    BatchState state;
    Vertex v[4];
  };

  // What the renderer keeps of one item of the world, apart from its memo:
  // an item of a kept list (KeptDrawList) by its index there, one of the
  // frame's own items by its index among them. An item whose key and stamp
  // (DrawItem::change) are those it had, while no sprite, material or
  // texture changed, is known to hold without its memo being read.
  struct Slot {
    uint64_t key = 0, change = 0;
    uint32_t place = 0;       // its place in the draw order, as of the last layout
    uint32_t quad = 0;        // its quad's place in the world buffer (the quads before it)
    uint32_t stateId = 0;     // its batch state's place in `states`
    uint32_t stateEpoch = 0;  // `states` it was found in
    uint64_t changedIn = 0;   // the frame (frameNo) it last changed in
    // Frames in a row the memo held, and whether the item changed while
    // keeping its place the last time it changed (rather than moving in).
    uint32_t heldFrames = 0;
    bool moving = false;
    bool drawn = false;
    bool filled = false;  // false until first written
    bool recent = false;  // listed in `recent`
  };

  // The kept layer: the first `places` items of last frame's draw order
  // (`quads` quads of the world buffer) drawn over the background into an
  // offscreen texture of the frame's size. While those items and the view
  // stay as they were, a frame copies the texture to the screen, pixel for
  // texel, and draws only the items after them.
  struct KeptLayer {
    GLuint fbo = 0, texture = 0, vbo = 0;  // vbo: the copy's screen quad
    int width = 0, height = 0;
    Color background;
    float size = 0;  // the view it was drawn in
    Vec3 viewAt;
    size_t places = 0, quads = 0;  // 0: holds nothing
    bool failed = false;           // the driver cannot draw into a texture
  };

  Program programs[2];  // indexed by Shader::Kind
  Program copy;         // the kept layer to the screen
  GLuint vbo = 0, ibo = 0, white = 0;
  // The slots and memos of the kept list's items (ids 2i in `order`) and of
  // the frame's own items (ids 2j + 1).
  std::vector<Slot> keptSlots, ownSlots;
  std::vector<ItemMemo> keptMemos, ownMemos;
  const KeptDrawList* keptList = nullptr;  // the kept list the slots are of
  uint64_t keptLayout = 0;                 // and its layout
  uint64_t keptRead = 0;                   // log entries of it read
  uint64_t frameNo = 0;                    // BuildWorld calls
  size_t keptPrepared = 0;                 // kept items worked out ahead of the draw
  bool preparedAhead = false;              // PrepareKept ran since the last BuildWorld
  size_t preparedLayoutFrom = SIZE_MAX;    // the first place those parts moved
  // Slots that changed fewer than kSettleFrames frames ago; those of this frame.
  std::vector<uint32_t> recent, changedIds;
  // The batch states of the world's items, each once, so that a batch is
  // told from the next by a number; started afresh when it grows long.
  std::vector<BatchState> states;
  uint32_t stateEpoch = 1;
  // The world's quads stay in `worldVbo` between frames; `worldHeld` is the
  // copy of what it holds, so a frame sends only the quads that changed.
  GLuint worldVbo = 0;
  size_t worldCapacity = 0;  // vertices the buffer has room for
  std::vector<Vertex> worldHeld;
  std::vector<std::pair<size_t, size_t>> dirtyRuns;  // quads [first, last) to send
  std::vector<WorldBatch> worldBatches;
  // Of this frame's draw order: the first `heldPlaces` items (`heldQuads`
  // quads) are as they were last frame; the first `settledPlaces`
  // (`settledQuads`) are expected to stay so.
  size_t heldPlaces = 0, heldQuads = 0;
  size_t settledPlaces = 0, settledQuads = 0;
  KeptLayer layer;
  size_t layerMinQuads = kDefaultLayerMinQuads;  // 0: the layer is never used
  GLint screenFbo = 0;  // the framebuffer the frame is drawn into
  // This frame's view, and whether it differs from the last frame's (a pan
  // or a zoom: the world is then drawn straight, the layer waits).
  CameraView view;
  bool viewMoved = true;
  uint64_t spriteChanges = 0;  // Sprite::changeCount() at the last frame
  uint64_t materialChanges = 0, textureChanges = 0;  // and the others
  DrawOrder order;           // of the slots' ids
  size_t ownCount = 0;       // the frame's own items last frame
  size_t layoutFrom = 0;     // this frame's first place to lay out again
  GLint maxTextureSize = 0;
  std::unordered_map<uint64_t, CachedTexture> cache;
  std::unordered_set<uint64_t> tooLarge;  // logged once each
  Texture::ReleaseLog released;
  Memo memo[2];
  GLuint bound[kUnits] = {};  // texture bound to each unit
  int activeUnit = 0;
  uint64_t uploads = 0;
  RenderStats stats;             // of the frame being drawn
  std::vector<Vertex> vertices;  // screen quads of the batch being gathered
  BatchState batch;
  int width = 0, height = 0;
  bool hasFrame = false;
  GLenum lastError = GL_NO_ERROR;
  int errorCheckInterval = 1;
  bool freeUploadedPixels = true;
  int framesSinceErrorCheck = 0;

  ~Impl() {
    for (Program& p : programs) {
      if (p.program) glDeleteProgram(p.program);
    }
    if (copy.program) glDeleteProgram(copy.program);
    for (auto& [id, entry] : cache) glDeleteTextures(1, &entry.name);
    if (white) glDeleteTextures(1, &white);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (worldVbo) glDeleteBuffers(1, &worldVbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    DropLayer();
    if (warm.fbo) glDeleteFramebuffers(1, &warm.fbo);
    if (warm.texture) glDeleteTextures(1, &warm.texture);
    if (warm.vbo) glDeleteBuffers(1, &warm.vbo);
  }

  // A 1 x 1 target that Prepare samples each texture it sent a band of
  // into. A GL over another API (ANGLE, in a browser) keeps an upload staged
  // until the texture is first drawn from, and so would leave every upload
  // of the held frames to the first frame drawn; sampled here, and flushed,
  // each band is carried out in the frame that sent it.
  struct WarmTarget {
    GLuint fbo = 0, texture = 0, vbo = 0;
    bool failed = false;
  } warm;

  bool MakeWarmTarget() {
    if (warm.fbo) return true;
    if (warm.failed) return false;
    glGenTextures(1, &warm.texture);
    BindTexture(0, warm.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &warm.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, warm.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, warm.texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The whole 1 x 1 target, sampling the texture's middle.
    const Vertex quad[4] = {{0, 0, 0.5f, 0.5f, 0, 0, 1, 1, 1, 1, 0},
                            {1, 0, 0.5f, 0.5f, 0, 0, 1, 1, 1, 1, 0},
                            {1, 1, 0.5f, 0.5f, 0, 0, 1, 1, 1, 1, 0},
                            {0, 1, 0.5f, 0.5f, 0, 0, 1, 1, 1, 1, 0}};
    glGenBuffers(1, &warm.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, warm.vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    if (!complete) {
      // Nothing lost: the uploads are then carried out by the first draw.
      glDeleteFramebuffers(1, &warm.fbo);
      glDeleteTextures(1, &warm.texture);
      glDeleteBuffers(1, &warm.vbo);
      for (GLuint& name : bound)
        if (name == warm.texture) name = 0;
      warm = WarmTarget{};
      warm.failed = true;
    }
    return complete;
  }

  // Draws one texel of each texture into the warm target; the caller
  // restores the framebuffer and viewport.
  void Sample(const std::vector<GLuint>& textures) {
    if (textures.empty() || !MakeWarmTarget()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, warm.fbo);
    glViewport(0, 0, 1, 1);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(copy.program);
    glUniform2f(copy.uScale, 2.0f, 2.0f);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBindBuffer(GL_ARRAY_BUFFER, warm.vbo);
    for (GLuint i = 0; i < kAttributes; ++i) glEnableVertexAttribArray(i);
    Attributes(0);
    for (const GLuint name : textures) {
      BindTexture(0, name);
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
  }

  void DropLayer() {
    if (layer.fbo) glDeleteFramebuffers(1, &layer.fbo);
    if (layer.texture) glDeleteTextures(1, &layer.texture);
    if (layer.vbo) glDeleteBuffers(1, &layer.vbo);
    for (GLuint& name : bound)
      if (name == layer.texture) name = 0;
    const bool failed = layer.failed;
    layer = KeptLayer{};
    layer.failed = failed;
  }

  // Binds `name` to texture unit `unit` unless it is bound there already.
  void BindTexture(int unit, GLuint name) {
    if (bound[unit] == name) return;
    if (activeUnit != unit) {
      glActiveTexture(GLenum(GL_TEXTURE0 + unit));
      activeUnit = unit;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    bound[unit] = name;
    ++stats.textureBinds;
  }

  // The GL copy of `t` is complete: a texture that asked gives its CPU
  // pixels up (textures are never made const, so the cast is sound).
  void Held(const Texture* t) const {
    if (freeUploadedPixels) const_cast<Texture*>(t)->Uploaded();
  }

  void CountUpload(const Texture& t) {
    ++uploads;
    ++stats.uploads;
    stats.uploadBytes += uint64_t(t.width()) * uint64_t(t.height()) * 4;
  }

  static void SetFilter(Texture::FilterMode mode) {
    const GLint f = mode == Texture::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  }

  // Frees the GL copies of the textures destroyed or freed since the last frame.
  void DropReleased() {
    for (uint64_t id : released.Take()) {
      tooLarge.erase(id);
      auto it = cache.find(id);
      if (it == cache.end()) continue;
      for (GLuint& name : bound)
        if (name == it->second.name) name = 0;
      glDeleteTextures(1, &it->second.name);
      cache.erase(it);
    }
    for (Memo& m : memo) m = Memo{};
  }

  // The GL texture for `t` (memo slot `slot`), uploaded or refreshed as
  // needed; the white texture for none; 0 when it cannot be drawn.
  GLuint Lookup(const Texture* t, int slot) {
    if (!t) return white;
    Memo& m = memo[slot];
    if (m.texture == t && m.version == t->version() && m.filter == t->filterMode()) return m.name;
    const GLuint name = Bind(t);
    m = Memo{t, t->version(), t->filterMode(), name};
    return name;
  }

  // Whether `t` can be held at all; a texture too large is logged once.
  bool Fits(const Texture* t) {
    if (t->width() <= maxTextureSize && t->height() <= maxTextureSize) return true;
    if (tooLarge.insert(t->id()).second) {
      Log::Error("GlRenderer: texture \"" + t->name + "\" of " + std::to_string(t->width()) +
                 "x" + std::to_string(t->height()) + " exceeds this GPU's limit of " +
                 std::to_string(maxTextureSize) + "; items using it are not drawn");
    }
    return false;
  }

  // A new GL texture for `t`, clamped, filtered as `t` asks, bound to unit 0.
  CachedTexture& Make(const Texture* t) {
    CachedTexture& e = cache[t->id()];
    glGenTextures(1, &e.name);
    BindTexture(0, e.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SetFilter(t->filterMode());
    e.filter = t->filterMode();
    return e;
  }

  // Sends the next band of `t` of about `budget` bytes (at least a row);
  // returns the bytes sent.
  uint64_t UploadPart(const Texture* t, uint64_t budget) {
    auto it = cache.find(t->id());
    if (it == cache.end()) {
      CachedTexture& e = Make(t);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width(), t->height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
      e.version = kPartial;
      it = cache.find(t->id());
    }
    CachedTexture& e = it->second;
    BindTexture(0, e.name);
    if (e.filter != t->filterMode()) {
      SetFilter(t->filterMode());
      e.filter = t->filterMode();
    }
    if (e.version != kPartial || e.partVersion != t->version()) {
      // A new image: its bands from the bottom; the old one shows till the last.
      e.partVersion = t->version();
      e.rows = 0;
    }
    const uint64_t rowBytes = uint64_t(t->width()) * 4;
    const int rows = int(std::clamp<uint64_t>(budget / rowBytes, 1, uint64_t(t->height() - e.rows)));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, e.rows, t->width(), rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    t->appliedData() + uint64_t(e.rows) * rowBytes);
    e.rows += rows;
    if (e.rows == t->height()) {
      e.version = t->version();
      e.rows = 0;
      ++uploads;
      Held(t);
    } else if (e.version != kPartial) {
      e.version = kPartial;
    }
    return uint64_t(rows) * rowBytes;
  }

  GLuint Bind(const Texture* t) {
    if (!Fits(t)) return 0;
    auto it = cache.find(t->id());
    if (it == cache.end()) {
      // Pixels given up to an earlier context: brought back, or nothing to send.
      if (!t->appliedData() && !t->ReloadPixels()) return 0;
      CachedTexture& e = Make(t);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   t->appliedData());
      e.version = t->version();
      CountUpload(*t);
      Held(t);
      return e.name;
    }
    CachedTexture& e = it->second;
    if (e.version != t->version() || e.filter != t->filterMode()) {
      BindTexture(0, e.name);
      if (e.filter != t->filterMode()) {
        SetFilter(t->filterMode());
        e.filter = t->filterMode();
      }
      if (e.version != t->version()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width(), t->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        t->appliedData());
        e.version = t->version();
        CountUpload(*t);
        Held(t);
      }
    }
    return e.name;
  }

  // The state of a quad: its program and textures; false when it cannot be drawn.
  bool StateOf(const DrawQuad& q, BatchState* out) {
    out->kind = q.kind;
    out->main = Lookup(q.main.texture, 0);
    out->alpha = q.kind == Shader::Kind::Piece ? Lookup(q.alpha.texture, 1) : white;
    const bool sized = q.kind == Shader::Kind::Piece && q.alpha.texture;
    out->alphaW = sized ? float(q.alpha.texture->width()) : 1.0f;
    out->alphaH = sized ? float(q.alpha.texture->height()) : 1.0f;
    return out->main && out->alpha;
  }

  // The four corners of a quad: (0, 0), (1, 0), (1, 1), (0, 1) in (s, t).
  static void QuadVertices(const DrawQuad& q, Vertex out[4]) {
    const Vec2 p[4] = {q.origin, q.origin + q.axisS, q.origin + q.axisS + q.axisT,
                       q.origin + q.axisT};
    const float s[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
    // The sprite shader reads a_uv1.x as "solid" (1) or "textured" (0).
    const bool sprite = q.kind == Shader::Kind::Sprite;
    const float solid = sprite && !q.main.texture ? 1.0f : 0.0f;
    for (int i = 0; i < 4; ++i) {
      out[i] = Vertex{p[i].x,
                      p[i].y,
                      q.main.u0 + s[i] * (q.main.u1 - q.main.u0),
                      q.main.v0 + t[i] * (q.main.v1 - q.main.v0),
                      sprite ? solid : q.alpha.u0 + s[i] * (q.alpha.u1 - q.alpha.u0),
                      sprite ? 0.0f : q.alpha.v0 + t[i] * (q.alpha.v1 - q.alpha.v0),
                      q.color.r,
                      q.color.g,
                      q.color.b,
                      q.color.a,
                      sprite ? 0.0f : (q.blendMask ? -1.0f : q.maskSoftness)};
    }
  }

  // The four corners of a world quad (MakeWorldQuadInWorld) for the shader
  // to map: `corners` (0, 0), (1, 0), (0, 1) in world units.
  static void WorldVertices(const DrawQuad& q, const Vec2 corners[3], Vertex out[4]) {
    QuadVertices(q, out);
    const Texture* mask = q.alpha.texture;
    const bool point = q.kind == Shader::Kind::Piece && mask && !q.blendMask &&
                       mask->filterMode() == Texture::FilterMode::Point;
    const float s[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
      Vertex& v = out[i];
      v.x = corners[0].x;
      v.y = corners[0].y;
      v.sx = corners[1].x;
      v.sy = corners[1].y;
      v.tx = corners[2].x;
      v.ty = corners[2].y;
      v.cs = s[i];
      v.ct = t[i];
      v.soft = q.blendMask ? -1.0f : 0.0f;
      v.maskS = point ? std::abs(q.alpha.u1 - q.alpha.u0) * float(mask->width()) : 0.0f;
      v.maskT = point ? std::abs(q.alpha.v1 - q.alpha.v0) * float(mask->height()) : 0.0f;
    }
  }

  static void AppendQuad(const DrawQuad& q, std::vector<Vertex>& out) {
    Vertex v[4];
    QuadVertices(q, v);
    out.insert(out.end(), v, v + 4);
  }

  // A quad of the sprite shader without a texture: white times its colour.
  static bool Solid(const DrawQuad& q) { return q.kind == Shader::Kind::Sprite && !q.main.texture; }

  // Applies a batch's program, textures and scissor; `world`: its quads are
  // in world units, mapped by this frame's view.
  void Apply(const BatchState& b, bool world) {
    const Program& p = programs[b.kind == Shader::Kind::Piece ? 1 : 0];
    glUseProgram(p.program);
    glUniform2f(p.uScale, 2.0f / float(width), 2.0f / float(height));
    glUniform1f(p.uWorld, world ? 1.0f : 0.0f);
    if (world) {
      glUniform2f(p.uView, view.position.x, view.position.y);
      glUniform1f(p.uUpp, UnitsPerPixel(view));
      glUniform2f(p.uHalf, 0.5f * float(view.width), 0.5f * float(view.height));
    }
    if (p.uAlphaSize >= 0) glUniform2f(p.uAlphaSize, b.alphaW, b.alphaH);
    BindTexture(1, b.kind == Shader::Kind::Piece ? b.alpha : white);
    if (b.kind == Shader::Kind::Sprite)
      for (int i = 0; i < kExtraUnits; ++i) BindTexture(2 + i, b.extra[i] ? b.extra[i] : white);
    BindTexture(0, b.main);
    if (b.scissor) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(b.box.x0, b.box.y0, b.box.x1 - b.box.x0, b.box.y1 - b.box.y0);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
  }

  // Points the vertex attributes at the vertex `first` of the bound buffer.
  static void Attributes(size_t first) {
    const GLsizei stride = sizeof(Vertex);
    const size_t base = first * sizeof(Vertex);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Vertex, u0)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Vertex, u1)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Vertex, r)));
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Vertex, soft)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Vertex, sx)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Vertex, cs)));
  }

  void DrawQuads(size_t quads) {
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.quads += int(quads);
  }

  static bool SameItem(const DrawItem& a, const DrawItem& b) {
    return a.sprite == b.sprite && a.material == b.material && a.color == b.color &&
           a.position.x == b.position.x && a.position.y == b.position.y &&
           a.position.z == b.position.z && a.rotation.x == b.rotation.x &&
           a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
           a.rotation.w == b.rotation.w && a.scale.x == b.scale.x && a.scale.y == b.scale.y &&
           a.scale.z == b.scale.z && a.layer == b.layer && a.order == b.order && a.key == b.key;
  }

  // True when `m` still holds what `item` draws. Reads only live objects: the
  // item's own sprite and material, the picture its sprite holds and the mask
  // the unchanged material holds. `sameSprites`: no sprite was made or
  // changed since the last frame, so the same address is the same sprite.
  static bool StillHolds(const ItemMemo& m, const DrawItem& item, bool sameSprites) {
    if (!SameItem(m.item, item)) return false;
    const Texture* main = m.main;
    if (!sameSprites) {
      const Sprite* sprite = item.sprite;
      main = sprite ? sprite->texture().get() : nullptr;
      if (!main || main->id() != m.mainId || !(sprite->rect() == m.rect) ||
          !(sprite->pivot() == m.pivot) || sprite->pixelsPerUnit() != m.ppu)
        return false;
    }
    if (!main || main->destroyed() || main->version() != m.mainVersion ||
        main->filterMode() != m.mainFilter)
      return false;
    if (const Material* mat = item.material) {
      if (mat->version() != m.materialVersion || !(mat->color() == m.materialColor)) return false;
      if (m.alpha && (m.alpha->destroyed() || m.alpha->version() != m.alphaVersion ||
                      m.alpha->filterMode() != m.alphaFilter))
        return false;
    }
    return true;
  }

  // Marks world quad `q` as differing from what the world buffer holds.
  void Dirty(size_t q) {
    constexpr size_t kGap = 8;  // runs closer than 8 quads go as one
    if (!dirtyRuns.empty() && q >= dirtyRuns.back().first && q <= dirtyRuns.back().second + kGap) {
      dirtyRuns.back().second = std::max(dirtyRuns.back().second, q + 1);
    } else {
      dirtyRuns.emplace_back(q, q + 1);
    }
  }

  Slot& SlotOf(uint32_t id) { return id & 1 ? ownSlots[id >> 1] : keptSlots[id >> 1]; }
  ItemMemo& MemoOf(uint32_t id) { return id & 1 ? ownMemos[id >> 1] : keptMemos[id >> 1]; }

  // Brings the slot `id` up to `item`, at list place `tie`: an item that
  // holds costs a comparison; one that changed is worked out again and
  // re-placed in the draw order when its key changed.
  void Check(uint32_t id, const DrawItem& item, uint64_t tie, bool stampsHold, bool sameSprites) {
    Slot& p = SlotOf(id);
    if (!item.sprite) {  // draws nothing: no place in the order
      order.Remove(id);
      p = Slot{};
      return;
    }
    const DrawOrder::Key key = DrawOrder::KeyOf(item, tie);
    ItemMemo& m = MemoOf(id);
    if (p.filled && ((stampsHold && item.change != 0 && p.change == item.change &&
                      p.key == item.key) ||
                     StillHolds(m, item, sameSprites))) {
      m.item.change = item.change;
      p.change = item.change;
      order.Place(id, key);  // one of the frame's own items may have moved in the list
      return;
    }
    const bool wasPlaced = p.filled && order.placed(id);
    const bool samePlace = wasPlaced && order.keyOf(id) == key;
    p.moving = samePlace && !SameItem(m.item, item);
    const bool wasDrawn = p.filled && p.drawn;
    const uint32_t wasState = p.stateEpoch == stateEpoch ? p.stateId : ~uint32_t(0);
    DrawQuad quad;
    Vec2 corners[3];
    Remember(m, item, &quad, corners);
    p.heldFrames = 0;
    p.drawn = m.drawn;
    if (p.drawn) {
      p.stateId = StateId(m.state);
      p.stateEpoch = stateEpoch;
    }
    // A quad that comes or goes, or starts a batch of its own, moves the
    // batches and quads after it (from its place last frame: a new key may
    // leave it at the same place).
    if (wasPlaced && (p.drawn != wasDrawn || (p.drawn && p.stateId != wasState)))
      layoutFrom = std::min<size_t>(layoutFrom, p.place);
    p.key = item.key;
    p.change = item.change;
    p.filled = true;
    p.changedIn = frameNo;
    order.Place(id, key);
    if (!p.recent) {
      p.recent = true;
      recent.push_back(id);
    }
    changedIds.push_back(id);
  }

  // The world's quads in draw order, with their batches, written where they
  // differ into `worldHeld` (the copy of the world buffer). Only the items
  // that may have changed are looked at: the kept list's logged ones (all of
  // them when a sprite, material or texture changed in place, or the log
  // was dropped) and the frame's own items; the order, the batches and the
  // quads are laid out again only from the first place where an item came,
  // went or changed its batch.
  void BuildWorld(const FrameWorld& world) {
    ++frameNo;
    dirtyRuns.clear();
    // Items worked out ahead (PrepareKept) stay changed for this frame.
    if (!preparedAhead) changedIds.clear();
    layoutFrom = preparedAhead ? preparedLayoutFrom : SIZE_MAX;
    preparedAhead = false;
    preparedLayoutFrom = SIZE_MAX;
    keptPrepared = 0;  // a preparation after this draw looks at every item again
    if (states.size() > 256) {
      states.clear();
      ++stateEpoch;
      layoutFrom = 0;
    }
    const uint64_t sprites = Sprite::changeCount();
    const uint64_t materials = Material::changeCount(), textures = Texture::changeCount();
    const bool sameSprites = sprites == spriteChanges;
    const bool stampsHold =
        sameSprites && materials == materialChanges && textures == textureChanges;
    spriteChanges = sprites;
    materialChanges = materials;
    textureChanges = textures;

    // The kept list's items: ids 2i, ties after the own items before it.
    constexpr uint64_t kSegment = uint64_t(1) << 40;
    const KeptDrawList* kept = world.kept;
    const size_t keptCount = kept ? kept->items.size() : 0;
    const bool sameList = kept && kept == keptList && kept->layout == keptLayout;
    FitKept(kept, keptCount, sameList);
    if (kept) {
      auto check = [&](size_t i) {
        Check(uint32_t(2 * i), kept->items[i], kSegment + i, stampsHold, sameSprites);
      };
      if (!sameList || !stampsHold || keptRead < kept->logStart || keptRead > kept->logEnd()) {
        for (size_t i = 0; i < keptCount; ++i) check(i);
      } else {
        for (size_t e = size_t(keptRead - kept->logStart); e < kept->log.size(); ++e)
          check(kept->log[e]);
      }
      keptRead = kept->logEnd();
    }
    // The frame's own items: ids 2j + 1, each looked at.
    static const std::vector<DrawItem> kNone;
    const std::vector<DrawItem>& own = world.items ? *world.items : kNone;
    const size_t keptAt = kept ? std::min(world.keptAt, own.size()) : own.size();
    if (own.size() > ownSlots.size()) {
      ownSlots.resize(own.size());
      ownMemos.resize(own.size());
    }
    for (size_t j = 0; j < own.size(); ++j)
      Check(uint32_t(2 * j + 1), own[j], (j < keptAt ? 0 : 2 * kSegment) + j, stampsHold,
            sameSprites);
    for (size_t j = own.size(); j < ownCount; ++j) {
      order.Remove(uint32_t(2 * j + 1));
      ownSlots[j] = Slot{};
    }
    ownCount = own.size();

    const std::vector<uint32_t>& sorted = order.ids();
    layoutFrom = std::min(layoutFrom, order.TakeFirstChanged());
    const size_t n = sorted.size();
    if (layoutFrom != SIZE_MAX) Layout(std::min(layoutFrom, n));
    // The changed items before the new layout keep their quads: written in place.
    heldPlaces = std::min(layoutFrom, n);
    for (const uint32_t id : changedIds) {
      const Slot& p = SlotOf(id);
      heldPlaces = std::min<size_t>(heldPlaces, p.place);
      if (!p.drawn || p.place >= layoutFrom) continue;
      const size_t at = size_t(p.quad) * 4;
      const Vertex* v = MemoOf(id).v;
      if (std::memcmp(&worldHeld[at], v, 4 * sizeof(Vertex)) != 0) {
        std::memcpy(&worldHeld[at], v, 4 * sizeof(Vertex));
        Dirty(p.quad);
      }
    }
    // Settling: an item that changed in place joins the kept layer after
    // kSettleFrames still frames, any other after one.
    settledPlaces = heldPlaces;
    size_t keep = 0;
    for (const uint32_t id : recent) {
      Slot& p = SlotOf(id);
      if (!p.recent) continue;  // gone since
      if (p.changedIn != frameNo && p.heldFrames < kSettleFrames) ++p.heldFrames;
      if (p.heldFrames < (p.moving ? kSettleFrames : 1))
        settledPlaces = std::min<size_t>(settledPlaces, p.place);
      if (p.heldFrames >= kSettleFrames) {
        p.recent = false;
        continue;
      }
      recent[keep++] = id;
    }
    recent.resize(keep);
    heldQuads = QuadsBefore(heldPlaces);
    settledQuads = QuadsBefore(settledPlaces);
    // Runs found out of order (in place, then laid out) go to the GPU sorted.
    std::sort(dirtyRuns.begin(), dirtyRuns.end());
  }

  // Fits the kept slots to `count` items of `kept` (none: no list): slots
  // added for a list that grew, all dropped and laid out from the start for
  // another list, layout or a list that shrank.
  void FitKept(const KeptDrawList* kept, size_t count, bool sameList) {
    if (sameList || (!kept && !keptList && keptSlots.empty())) {
      if (count >= keptSlots.size()) {
        keptSlots.resize(count);
        keptMemos.resize(count);
        return;
      }
    }
    for (size_t i = 0; i < keptSlots.size(); ++i) order.Remove(uint32_t(2 * i));
    keptSlots.assign(count, Slot{});
    keptMemos.resize(count);
    std::erase_if(recent, [](uint32_t id) { return (id & 1) == 0; });
    std::erase_if(changedIds, [](uint32_t id) { return (id & 1) == 0; });
    keptList = kept;
    keptLayout = kept ? kept->layout : 0;
    keptPrepared = 0;
    layoutFrom = 0;  // the ids may stand for other items at the same places
  }

  // Works out up to `budget` more of the kept list's items ahead of the next
  // BuildWorld (a board held undrawn while it loads), as that frame's check
  // would: their memos and places in the draw order. The next BuildWorld
  // treats them as changed in its own frame and checks every kept item
  // again, so a change made after a part is still drawn. True when every
  // item has been worked out.
  bool PrepareKept(const KeptDrawList& kept, size_t budget) {
    constexpr uint64_t kSegment = uint64_t(1) << 40;
    const size_t keptCount = kept.items.size();
    const uint64_t now = frameNo;
    frameNo = now + 1;  // the frame that draws them
    if (!preparedAhead) {
      changedIds.clear();
      preparedLayoutFrom = SIZE_MAX;
    }
    preparedAhead = true;
    layoutFrom = preparedLayoutFrom;
    const bool sameList = &kept == keptList && kept.layout == keptLayout;
    FitKept(&kept, keptCount, sameList);
    keptRead = ~uint64_t(0);  // the next BuildWorld checks every kept item
    const size_t end = std::min(keptCount, keptPrepared + budget);
    for (size_t i = keptPrepared; i < end; ++i)
      Check(uint32_t(2 * i), kept.items[i], kSegment + i, false, false);
    keptPrepared = end;
    preparedLayoutFrom = layoutFrom;
    frameNo = now;
    return keptPrepared >= keptCount;
  }

  // The world quads before place `at` of the draw order.
  size_t QuadsBefore(size_t at) {
    const std::vector<uint32_t>& sorted = order.ids();
    return at < sorted.size() ? SlotOf(sorted[at]).quad : worldHeld.size() / 4;
  }

  // Lays out places [from, end) of the draw order: their quads' places in
  // the world buffer, written where they differ, and the batches.
  void Layout(size_t from) {
    const std::vector<uint32_t>& sorted = order.ids();
    size_t quads = 0;
    if (from > 0) {
      const Slot& before = SlotOf(sorted[from - 1]);
      quads = before.quad + (before.drawn ? 1 : 0);
    }
    while (!worldBatches.empty() && worldBatches.back().firstQuad >= quads) worldBatches.pop_back();
    if (!worldBatches.empty())
      worldBatches.back().quads = std::min(worldBatches.back().quads, quads - worldBatches.back().firstQuad);
    for (size_t placeAt = from; placeAt < sorted.size(); ++placeAt) {
      // The slots come in draw order, not list order: ask for the slot 16
      // places on while this one is laid out.
      constexpr size_t kAhead = 16;
      if (placeAt + kAhead < sorted.size()) __builtin_prefetch(&SlotOf(sorted[placeAt + kAhead]));
      const uint32_t id = sorted[placeAt];
      Slot& p = SlotOf(id);
      p.place = uint32_t(placeAt);
      if (!p.drawn) {
        p.quad = uint32_t(quads);
        continue;
      }
      if (p.stateEpoch != stateEpoch) {
        p.stateId = StateId(MemoOf(id).state);
        p.stateEpoch = stateEpoch;
      }
      if (worldBatches.empty() || worldBatches.back().stateId != p.stateId ||
          worldBatches.back().quads >= size_t(kMaxQuads)) {
        worldBatches.push_back({states[p.stateId], p.stateId, quads, 0});
      }
      ++worldBatches.back().quads;
      // A slot that sat at this quad last frame and held left these very
      // vertices here. One that held and moved down the buffer (an item
      // before it went) finds its vertices where it sat, not yet written
      // over: copied from there, in the buffer's order. Any other is written
      // from its memo where it differs.
      const size_t at = quads * 4;
      if (at >= worldHeld.size()) {
        const Vertex* v = MemoOf(id).v;
        worldHeld.insert(worldHeld.end(), v, v + 4);
        Dirty(quads);
      } else if (p.changedIn != frameNo && p.quad > quads && size_t(p.quad) * 4 < worldHeld.size()) {
        std::memcpy(&worldHeld[at], &worldHeld[size_t(p.quad) * 4], 4 * sizeof(Vertex));
        Dirty(quads);
      } else if (p.changedIn == frameNo || p.quad != quads) {
        const Vertex* v = MemoOf(id).v;
        if (std::memcmp(&worldHeld[at], v, 4 * sizeof(Vertex)) != 0) {
          std::memcpy(&worldHeld[at], v, 4 * sizeof(Vertex));
          Dirty(quads);
        }
      }
      p.quad = uint32_t(quads);
      ++quads;
    }
    worldHeld.resize(quads * 4);
  }

  // The place of `state` in `states`, added when new.
  uint32_t StateId(const BatchState& state) {
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i] == state) return uint32_t(i);
    states.push_back(state);
    return uint32_t(states.size() - 1);
  }

  // Works out what `item` draws into `m`: its quad in world units, state and
  // vertices, and what it was made from.
  void Remember(ItemMemo& m, const DrawItem& item, DrawQuad* quad, Vec2 corners[3]) {
    m.item = item;
    m.drawn = MakeWorldQuadInWorld(item, quad, corners) && StateOf(*quad, &m.state);
    m.mainId = m.mainVersion = 0;  // a memo without a drawable sprite never holds
    m.main = nullptr;
    if (item.sprite && item.sprite->texture()) {
      const Texture& t = *item.sprite->texture();
      m.main = &t;
      m.rect = item.sprite->rect();
      m.pivot = item.sprite->pivot();
      m.ppu = item.sprite->pixelsPerUnit();
      m.mainId = t.id();
      m.mainVersion = t.version();
      m.mainFilter = t.filterMode();
    }
    m.materialVersion = item.material ? item.material->version() : 0;
    m.materialColor = item.material ? item.material->color() : Color{};
    m.alpha = m.drawn && quad->kind == Shader::Kind::Piece ? quad->alpha.texture : nullptr;
    if (m.alpha) {
      m.alphaVersion = m.alpha->version();
      m.alphaFilter = m.alpha->filterMode();
    }
    if (m.drawn) WorldVertices(*quad, corners, m.v);
  }

  // Sends the runs of quads that differ from what the world buffer holds,
  // or all of them when the buffer had to grow.
  void UploadWorld() {
    glBindBuffer(GL_ARRAY_BUFFER, worldVbo);
    const size_t n = worldHeld.size();
    if (n > worldCapacity) {
      worldCapacity = std::max(n + n / 2, size_t(4096));
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(worldCapacity * sizeof(Vertex)), nullptr,
                   GL_DYNAMIC_DRAW);
      dirtyRuns.assign(1, {0, n / 4});
    }
    for (const auto& [from, to] : dirtyRuns) {
      if (from >= to) continue;
      glBufferSubData(GL_ARRAY_BUFFER, GLintptr(from * 4 * sizeof(Vertex)),
                      GLsizeiptr((to - from) * 4 * sizeof(Vertex)), worldHeld.data() + from * 4);
      stats.uploadBytes += (to - from) * 4 * sizeof(Vertex);
    }
  }

  // Draws the world's quads [from, to) into the bound framebuffer.
  void DrawWorldQuads(size_t from, size_t to) {
    glBindBuffer(GL_ARRAY_BUFFER, worldVbo);
    for (const WorldBatch& b : worldBatches) {
      const size_t lo = std::max(from, b.firstQuad), hi = std::min(to, b.firstQuad + b.quads);
      if (lo >= hi) continue;
      Apply(b.state, true);
      Attributes(lo * 4);
      DrawQuads(hi - lo);
    }
  }

  // Makes the layer's texture and framebuffer for a frame of width x height;
  // false (logged once) when the driver cannot draw into such a texture.
  bool MakeLayer() {
    if (layer.fbo && layer.width == width && layer.height == height) return true;
    DropLayer();
    if (width > maxTextureSize || height > maxTextureSize) return false;
    glGenTextures(1, &layer.texture);
    BindTexture(0, layer.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // RGBA8 as the screen: blending into it gives the bytes blending into
    // the screen gives (WebGL 1 promises this format for a framebuffer).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &layer.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, layer.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layer.texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(screenFbo));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("GlRenderer: cannot draw into a " + std::to_string(width) + "x" +
                 std::to_string(height) + " texture (framebuffer status " +
                 std::to_string(status) + "); the whole world is drawn every frame");
      DropLayer();
      layer.failed = true;
      return false;
    }
    // The copy's quad: the whole frame, texel centres on pixel centres.
    const float w = float(width), h = float(height);
    const Vertex quad[4] = {{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0},
                            {w, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0},
                            {w, h, 1, 1, 0, 0, 1, 1, 1, 1, 0},
                            {0, h, 0, 1, 0, 0, 1, 1, 1, 1, 0}};
    glGenBuffers(1, &layer.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, layer.vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    layer.width = width;
    layer.height = height;
    return true;
  }

  // Draws the world: the kept layer's copy and the items after it, or, while
  // too little stands still, every item. The layer is kept while its items
  // hold (the same items at the same places, drawn the same way, in the same
  // view); items that came to stand still are added to it; any change among
  // its items draws it again from the background up.
  void DrawWorld() {
    const size_t total = worldHeld.size() / 4;
    const bool holds = layer.quads > 0 && layer.places <= heldPlaces && layer.width == width &&
                       layer.height == height && layer.background == view.background &&
                       layer.size == view.size && layer.viewAt.x == view.position.x &&
                       layer.viewAt.y == view.position.y;
    const bool wanted =
        layerMinQuads > 0 && !layer.failed && !viewMoved && settledQuads >= layerMinQuads;
    if (!holds) layer.places = layer.quads = 0;
    if (wanted && settledPlaces > layer.places && MakeLayer()) {
      glBindFramebuffer(GL_FRAMEBUFFER, layer.fbo);
      if (layer.quads == 0) {
        glClear(GL_COLOR_BUFFER_BIT);  // the background, as the screen's
        stats.layer = RenderStats::Layer::Rebuilt;
      } else {
        stats.layer = RenderStats::Layer::Extended;
      }
      stats.keptQuads = int(layer.quads);
      DrawWorldQuads(layer.quads, settledQuads);
      layer.places = settledPlaces;
      layer.quads = settledQuads;
      layer.background = view.background;
      layer.size = view.size;
      layer.viewAt = view.position;
      glBindFramebuffer(GL_FRAMEBUFFER, GLuint(screenFbo));
    } else if (layer.quads > 0) {
      stats.layer = RenderStats::Layer::Kept;
      stats.keptQuads = int(layer.quads);
    }
    stats.quads += stats.keptQuads;
    if (layer.quads == 0) {
      glClear(GL_COLOR_BUFFER_BIT);
      DrawWorldQuads(0, total);
      return;
    }
    // The copy replaces every pixel, alpha included, as drawing the same
    // items straight to the screen would have left it.
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(copy.program);
    glUniform2f(copy.uScale, 2.0f / float(width), 2.0f / float(height));
    BindTexture(0, layer.texture);
    glBindBuffer(GL_ARRAY_BUFFER, layer.vbo);
    Attributes(0);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    glEnable(GL_BLEND);
    DrawWorldQuads(layer.quads, total);
  }

  // Screen quads: gathered into batches and sent each frame.
  void Flush() {
    if (vertices.empty()) return;
    Apply(batch, false);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    stats.uploadBytes += vertices.size() * sizeof(Vertex);
    Attributes(0);
    DrawQuads(vertices.size() / 4);
    vertices.clear();
  }

  void Add(const DrawQuad& q, bool scissor, PixelBox box) {
    BatchState next;
    if (!StateOf(q, &next)) return;
    next.scissor = scissor;
    next.box = box;
    // A sprite quad joins the open sprite batch when its texture is one of the
    // batch's four, or takes a free one; a solid quad joins with any.
    const BatchState fresh = next;
    int unit = 0;
    if (next.kind == Shader::Kind::Sprite && batch.kind == Shader::Kind::Sprite &&
        !vertices.empty() && next.scissor == batch.scissor &&
        (!next.scissor || (next.box.x0 == batch.box.x0 && next.box.y0 == batch.box.y0 &&
                           next.box.x1 == batch.box.x1 && next.box.y1 == batch.box.y1))) {
      BatchState joined = batch;
      bool fits = Solid(q) || next.main == batch.main;
      for (int i = 0; !fits && i < kExtraUnits; ++i) {
        if (joined.extra[i] == 0) joined.extra[i] = next.main;
        if (joined.extra[i] == next.main) {
          fits = true;
          unit = 1 + i;
        }
      }
      if (fits) {
        batch = joined;  // the textures bound so far keep their units
        next = joined;
      } else {
        unit = 0;
      }
    }
    if (!(next == batch) || vertices.size() >= size_t(kMaxQuads) * 4) {
      Flush();
      batch = fresh;
      unit = 0;
    }
    AppendQuad(q, vertices);
    if (unit > 0)
      for (size_t v = vertices.size() - 4; v < vertices.size(); ++v) vertices[v].v1 = float(unit);
  }
};

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string* error) {
  std::string why;
  auto impl = std::make_unique<Impl>();
  if (!Link(kSpriteFragment, &impl->programs[0], &why) ||
      !Link(kPieceFragment, &impl->programs[1], &why) ||
      !Link(kCopyFragment, &impl->copy, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &impl->maxTextureSize);
  Texture::SetMaxSide(impl->maxTextureSize);

  glGenBuffers(1, &impl->vbo);
  glGenBuffers(1, &impl->worldVbo);
  glGenBuffers(1, &impl->ibo);
  std::vector<GLushort> indices;
  indices.reserve(size_t(kMaxQuads) * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    const GLushort b = GLushort(q * 4);
    for (GLushort i : {0, 1, 2, 0, 2, 3}) indices.push_back(GLushort(b + i));
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)),
               indices.data(), GL_STATIC_DRAW);

  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &impl->white);
  glBindTexture(GL_TEXTURE_2D, impl->white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);

  const GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    if (error) *error = "GL error " + std::to_string(status) + " while setting up";
    return nullptr;
  }
  return std::make_unique<GlRenderer>(PrivateTag{}, std::move(impl));
}

GlRenderer::GlRenderer(PrivateTag, std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlRenderer::~GlRenderer() = default;

void GlRenderer::Render(const CameraView& view, std::vector<DrawItem>& world,
                        const std::vector<ScreenItem>& screen) {
  RenderKept(view, FrameWorld{&world, nullptr, 0}, screen);
}

void GlRenderer::RenderKept(const CameraView& view, const FrameWorld& world,
                            const std::vector<ScreenItem>& screen) {
  Impl& g = *impl_;
  g.viewMoved = view.size != g.view.size || view.width != g.view.width ||
                view.height != g.view.height || !(view.position.x == g.view.position.x) ||
                !(view.position.y == g.view.position.y);
  g.view = view;
  g.width = std::max(view.width, 0);
  g.height = std::max(view.height, 0);
  g.hasFrame = g.width > 0 && g.height > 0;
  stats_ = RenderStats{};
  if (!g.hasFrame) return;

  glViewport(0, 0, g.width, g.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);  // dithering would make pixels differ from the CPU renderer's
  glDisable(GL_SCISSOR_TEST);
  glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &g.screenFbo);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  for (GLuint i = 0; i < kAttributes; ++i) glEnableVertexAttribArray(i);

  g.stats = RenderStats{};
  g.DropReleased();
  // Other code may have used the context since the last frame: bind afresh.
  for (GLuint& name : g.bound) name = 0;
  g.activeUnit = 0;
  glActiveTexture(GL_TEXTURE0);

  // Under a screen item that paints the whole frame opaque (a loading
  // screen), nothing shows: the world and the items before it are not drawn
  // (the world's memos and buffer stay as they were, for the next frame).
  const size_t firstShown = FirstShownScreenItem(screen, g.width, g.height);
  if (firstShown == 0) {
    g.BuildWorld(world);
    g.UploadWorld();
    g.DrawWorld();
  } else {
    glClear(GL_COLOR_BUFFER_BIT);  // a tiled GPU then need not read the last frame back
  }

  g.batch = Impl::BatchState{};
  DrawQuad quad;
  for (size_t i = firstShown; i < screen.size(); ++i) {
    const ScreenItem& item = screen[i];
    if (!MakeScreenQuad(item, &quad)) continue;
    const PixelBox box = ClipBox(item, g.width, g.height);
    if (box.empty()) continue;
    g.Add(quad, item.clip, box);
  }
  g.Flush();
  glDisable(GL_SCISSOR_TEST);
  stats_ = g.stats;

  // A context lost under the renderer (WebGL's CONTEXT_LOST_WEBGL) is the
  // backend's to report: it makes a new renderer once the context is back.
  constexpr GLenum kContextLostWebGl = 0x9242;
  if (++g.framesSinceErrorCheck < g.errorCheckInterval) return;
  g.framesSinceErrorCheck = 0;
  const GLenum status = glGetError();
  if (status != GL_NO_ERROR && status != g.lastError && status != kContextLostWebGl) {
    Log::Error("GlRenderer: GL error " + std::to_string(status) + " while drawing a frame");
  }
  g.lastError = status;
}

bool GlRenderer::Prepare(const CameraView& view, const std::vector<DrawItem>& world,
                         const std::vector<ScreenItem>& screen, uint64_t byteBudget) {
  Impl& g = *impl_;
  g.DropReleased();
  for (GLuint& name : g.bound) name = 0;
  g.activeUnit = 0;
  glActiveTexture(GL_TEXTURE0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The textures the frame would upload, each once, in draw-list order.
  std::unordered_set<uint64_t> seen;
  std::vector<const Texture*> missing;
  auto want = [&](const Texture* t) {
    if (!t || t->destroyed() || !t->appliedData() || t->width() <= 0 || t->height() <= 0) return;
    if (!seen.insert(t->id()).second || !g.Fits(t)) return;
    const auto it = g.cache.find(t->id());
    if (it == g.cache.end() || it->second.version != t->version()) missing.push_back(t);
  };
  DrawQuad quad;
  for (const DrawItem& item : world)
    if (MakeWorldQuad(view, item, &quad)) {
      want(quad.main.texture);
      if (quad.kind == Shader::Kind::Piece) want(quad.alpha.texture);
    }
  for (const ScreenItem& item : screen)
    if (MakeScreenQuad(item, &quad)) want(quad.main.texture);
  uint64_t sent = 0;
  bool within = true;
  std::vector<GLuint> sampled;
  for (const Texture* t : missing) {
    const Impl::CachedTexture* e = nullptr;
    do {
      if (sent > 0 && sent >= byteBudget) {
        within = false;
        break;
      }
      sent += g.UploadPart(t, std::max<uint64_t>(byteBudget - std::min(sent, byteBudget), 1));
      e = &g.cache.find(t->id())->second;
      if (sampled.empty() || sampled.back() != e->name) sampled.push_back(e->name);
    } while (e->version != t->version());
    if (!within) break;
  }
  if (!sampled.empty()) {
    GLint screenFbo = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    g.Sample(sampled);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(screenFbo));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_BLEND);
    glFlush();  // the GPU works on the bands while this frame is held
  }
  return within && missing.empty();
}

bool GlRenderer::PrepareWorld(const FrameWorld& world, size_t itemBudget) {
  if (!world.kept) return true;
  return impl_->PrepareKept(*world.kept, std::max<size_t>(itemBudget, 1));
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgbaRowsFromBottom, int& w, int& h) {
  Impl& g = *impl_;
  if (!g.hasFrame) return false;
  rgbaRowsFromBottom.resize(size_t(g.width) * size_t(g.height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaRowsFromBottom.data());
  w = g.width;
  h = g.height;
  return glGetError() == GL_NO_ERROR;
}

void GlRenderer::Finish() { glFinish(); }

size_t GlRenderer::textureCount() const { return impl_->cache.size(); }

void GlRenderer::SetLayerMinQuads(size_t quads) {
  impl_->layerMinQuads = quads;
  if (quads == 0) impl_->DropLayer();
}

void GlRenderer::SetErrorCheckInterval(int frames) {
  impl_->errorCheckInterval = std::max(frames, 1);
  impl_->framesSinceErrorCheck = 0;
}

uint64_t GlRenderer::uploadCount() const { return impl_->uploads; }

void GlRenderer::SetFreeUploadedPixels(bool free) { impl_->freeUploadedPixels = free; }

}  // namespace snapfit
