// The renderer, input and pacing of the desktop back end in a real window (run under
// Xvfb by run_window_tests.sh): a small scene is drawn, captured and checked pixel by
// pixel; input is fed as SDL events; the steady frame must not allocate.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/GameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/PointerRouter.h"
#include "engine/platform/sdl/DesktopPlatform.h"
#include "engine/platform/windowed/GlProgram.h"
#include "engine/platform/windowed/MipChain.h"
#include "engine/platform/windowed/MixerAudio.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/scene/EffectTemplates.h"
#include "sdk/ad_network/AdOverlay.h"
#include "sdk/ad_network/LocalAdNetwork.h"
#include "support/WavBytes.h"

using namespace Engine;

namespace {
const std::string RENDER_SOUND = std::string(CATROAD_ARTIFACTS) + "/render_sound.wav";
}  // namespace

namespace {

constexpr int WIDTH = 270, HEIGHT = 480;
const Color SKY{0.2f, 0.4f, 0.8f, 1};

struct Png {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
    // Pixel at game-area coordinates from the lower-left, like the engine's screen.
    const unsigned char* At(int x, int y) const {
        return px.get() +
               (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                   4;
    }
};

Png load(const std::string& file) {
    Png p;
    int n = 0;
    stbi_set_flip_vertically_on_load(0);
    p.px.reset(stbi_load(file.c_str(), &p.w, &p.h, &n, 4));
    return p;
}

bool near(const unsigned char* px, Color c, int tol = 24) {
    auto d = [&](int i, float v) { return std::abs(px[i] - static_cast<int>(v * 255 + 0.5f)); };
    return d(0, c.r) <= tol && d(1, c.g) <= tol && d(2, c.b) <= tol;
}

std::string describe(const unsigned char* px) {
    return std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]);
}

GameObject& uiObject(const char* name, GameObject& parent, Vector2 anchor, Vector2 size,
                     Vector2 pos) {
    GameObject& o = GameObject::Create(name, parent);
    o.SetLayer(Layers::UI);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return o;
}

std::shared_ptr<Material> unlit(Color c) {
    auto m = std::make_shared<Material>("Unlit");
    m->SetColor(c);
    return m;
}

// The scenes' camera: at the origin looking down +z, 40 degrees high, over the sky.
GameObject& mainCamera() {
    GameObject& camObj = GameObject::Create("MainCamera");
    auto& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 40;
    cam.backgroundColor = SKY;
    return camObj;
}

// Pixels of the picture within `tol` of `c`.
int countNear(const Png& p, Color c, int tol) {
    int n = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (near(p.At(x, y), c, tol)) ++n;
    return n;
}

void buildScene(Scene&) {
    GameObject& camObj = GameObject::Create("MainCamera");
    auto& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 40;
    cam.backgroundColor = SKY;
    cam.cullingMask = ~(1u << Layers::UI);
    camObj.GetTransform().SetPosition({0, 10, -3});
    camObj.GetTransform().SetLocalEulerAngles({45, 0, 0});
    GameObject::Create("Light").AddComponent<Light>();

    // Thirty blocks with one mesh and one material: one instanced draw.
    auto box = Mesh::Box({0.6f, 0.6f, 0.6f});
    auto blockMat = std::make_shared<Material>("Block");
    blockMat->SetFloat("_Target", 0.5f);
    for (int i = 0; i < 30; ++i) {
        GameObject& b = GameObject::Create("Block_" + std::to_string(i));
        b.GetTransform().SetPosition(
            {-4.5f + static_cast<float>(i % 10), 0, 12.0f + static_cast<float>(i / 10)});
        b.AddComponent<MeshRenderer>(box, blockMat);
    }
    // The point the camera looks at: a red box.
    GameObject& red = GameObject::Create("Red");
    red.GetTransform().SetPosition({0, 0, 7});
    red.AddComponent<MeshRenderer>(Mesh::Box({2, 0.2f, 2}), unlit({1, 0, 0, 1}));

    GameObject& fx = GameObject::Create("Sparks");
    fx.GetTransform().SetPosition({-2, 0.5f, 7});
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.looping = true;
    ps.rateOverTime = 200;
    ps.maxParticles = 100;
    ps.startSpeedMin = ps.startSpeedMax = 0.2f;
    ps.startLifetimeMin = ps.startLifetimeMax = 2;
    ps.alphaEnd = 1;
    ps.playOnAwake = true;

    GameObject& canvasObj = GameObject::Create("Canvas");
    canvasObj.SetLayer(Layers::UI);
    canvasObj.AddComponent<RectTransform>().StretchFull();
    canvasObj.AddComponent<Canvas>().SetReferenceResolution({1080, 1920});

    GameObject& panel = uiObject("Panel", canvasObj, {0.5f, 1}, {800, 240}, {0, -200});
    auto& pimg = panel.AddComponent<Image>();
    pimg.SetColor({0.1f, 0.1f, 0.1f, 1});
    pimg.cornerRadius = 60;
    GameObject& label = uiObject("Label", panel, {0.5f, 0.5f}, {800, 240}, {0, 0});
    auto& text = label.AddComponent<Text>();
    text.SetText("STAGE 12 ステージ");
    text.fontSize = 90;
    text.SetColor({1, 1, 1, 1});

    // Half a disc: the radial fill runs from the bottom, clockwise, over the left side.
    GameObject& dial = uiObject("Dial", canvasObj, {0.25f, 0.3f}, {300, 300}, {0, 0});
    auto& dimg = dial.AddComponent<Image>();
    dimg.SetColor({1, 1, 0, 1});
    dimg.fillMethod = Image::FillMethod::Radial360;
    dimg.fillAmount = 0.5f;

    // A 3D cube on the canvas, as the flying coin is.
    GameObject& holder = uiObject("CubeHolder", canvasObj, {0.75f, 0.3f}, {0, 0}, {0, 0});
    holder.GetTransform().SetLocalScale({200, 200, 200});
    GameObject& cube = GameObject::Create("Cube", holder);
    cube.SetLayer(Layers::UI);
    auto& cr = cube.AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}), unlit({0, 1, 0, 1}));
    cr.receiveLight = false;

    // A second canvas above: a half-transparent white veil on the lower edge.
    GameObject& overObj = GameObject::Create("Overlay");
    overObj.SetLayer(Layers::UI);
    overObj.AddComponent<RectTransform>().StretchFull();
    overObj.AddComponent<Canvas>().SetSortingOrder(5);
    GameObject& veil = uiObject("Veil", overObj, {0.5f, 0}, {1080, 200}, {0, 100});
    veil.AddComponent<Image>().SetColor({1, 1, 1, 0.5f});
}

class WindowRender : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::filesystem::create_directories(CATROAD_ARTIFACTS);
        Resources::SetRoot(CATROAD_RESOURCES);
        // The sound path runs without a sound card: what it plays is written to RENDER_SOUND
        // in real time.
        setenv("CATROAD_SOUND_FILE", RENDER_SOUND.c_str(), 1);
        platform = new DesktopPlatform();
        opened = platform->Open(WIDTH, HEIGHT, false);
        Input::Install();
    }
    static void TearDownTestSuite() {
        SceneManager::UnloadAll();
        delete platform;
        platform = nullptr;
    }
    void SetUp() override {
        if (!opened) GTEST_SKIP() << "no window could be opened";
        SceneManager::Register(0, "RenderTest", buildScene);
        SceneManager::LoadScene(0);
    }
    void TearDown() override { SceneManager::UnloadAll(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform->PumpEvents();
            GameLoop::Frame(platform->FrameDelta());
            platform->Present();
        }
    }
    static Png shot(const std::string& name) {
        std::string file = std::string(CATROAD_ARTIFACTS) + "/" + name;
        std::filesystem::remove(file);
        platform->ScheduleScreenshot(file, 0);
        frames(1);
        return load(file);
    }
    // A test scene, settled for two frames, then drawn whole and shot.
    static Png shotOfScene(const char* scene, void (*build)(Scene&), const std::string& name) {
        SceneManager::Register(1, scene, build);
        SceneManager::LoadScene(1);
        frames(2);
        platform->RedrawWhole();
        return shot(name);
    }
    static void pushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&e);
    }

    static DesktopPlatform* platform;
    static bool opened;
    static bool sceneShotThisRun;  // the first test drew its scene (shaders still waiting)
};
bool WindowRender::sceneShotThisRun = false;
DesktopPlatform* WindowRender::platform = nullptr;
bool WindowRender::opened = false;

TEST_F(WindowRender, DrawsTheSceneTheCanvasesAndTheirThreeDObjects) {
    frames(5);
    platform->RedrawWhole();  // the draw counts below are a whole frame's
    Png p = shot("render_scene.png");
    ASSERT_TRUE(p.px) << "no screenshot";
    sceneShotThisRun = true;
    ASSERT_EQ(p.w, WIDTH);
    ASSERT_EQ(p.h, HEIGHT);
    struct Probe {
        const char* what;
        int x, y;
        Color expected;
    } probes[] = {
        {"sky in the upper corner", 5, HEIGHT - 5, SKY},
        {"red box where the camera looks", WIDTH / 2, HEIGHT / 2, {1, 0, 0, 1}},
        {"dial filled on its left",
         static_cast<int>(WIDTH * 0.25f) - 12,
         static_cast<int>(HEIGHT * 0.3f),
         {1, 1, 0, 1}},
        {"3D cube on the canvas",
         static_cast<int>(WIDTH * 0.75f),
         static_cast<int>(HEIGHT * 0.3f),
         {0, 1, 0, 1}},
        {"veil blends white over the sky", 5, 12, {0.6f, 0.7f, 0.9f, 1}},
        {"panel corner is rounded off", WIDTH / 2 - 99, HEIGHT - 50 + 28, SKY},
        {"panel edge beside the corner", WIDTH / 2 - 96, HEIGHT - 50, {0.1f, 0.1f, 0.1f, 1}},
    };
    for (const Probe& pr : probes) {
        SCOPED_TRACE(pr.what);
        EXPECT_TRUE(near(p.At(pr.x, pr.y), pr.expected)) << describe(p.At(pr.x, pr.y));
    }
    // The dial's right half stays empty.
    EXPECT_FALSE(near(p.At(static_cast<int>(WIDTH * 0.25f) + 12, static_cast<int>(HEIGHT * 0.3f)),
                      {1, 1, 0, 1}));
    // Text: light pixels inside the dark panel, in a readable share.
    int light = 0, total = 0;
    for (int y = HEIGHT - 50 - 25; y < HEIGHT - 50 + 25; ++y)
        for (int x = WIDTH / 2 - 90; x < WIDTH / 2 + 90; ++x, ++total)
            if (p.At(x, y)[0] > 160) ++light;
    EXPECT_GT(light, total / 30) << "no text drawn";
    EXPECT_LT(light, total / 2);
    // Thirty blocks in one draw; everything in a handful.
    EXPECT_LE(platform->DrawCalls(), 12);
    EXPECT_GE(platform->LastFrameStats().instances, 31);
    EXPECT_GT(platform->LastFrameStats().particles, 10);
}

// A backdrop in the background queue behind a red box in front and a green one beyond it.
constexpr float BACKDROP_DISTANCE = 20;
const Color BACKDROP{0.9f, 0.6f, 0.2f, 1};

void buildBackdropScene(Scene&) {
    GameObject& camObj = mainCamera();
    GameObject::Create("Light").AddComponent<Light>();
    GameObject& back = GameObject::Create("Backdrop", camObj);
    back.GetTransform().SetLocalPosition({0, 0, BACKDROP_DISTANCE});
    auto backMat = unlit(BACKDROP);
    backMat->renderQueue = 1000;
    back.AddComponent<MeshRenderer>(Mesh::Quad({60, 60}), backMat).receiveLight = false;
    GameObject& red = GameObject::Create("Red");
    red.GetTransform().SetPosition({0, 0, 8});
    red.AddComponent<MeshRenderer>(Mesh::Box({2, 2, 2}), unlit({1, 0, 0, 1}));
    GameObject& green = GameObject::Create("GreenBeyond");
    green.GetTransform().SetPosition({4, 0, BACKDROP_DISTANCE + 5});
    green.AddComponent<MeshRenderer>(Mesh::Box({3, 3, 3}), unlit({0, 1, 0, 1}));
    // Lit and untextured, as the blocks are: drawn by the shader without a texture fetch
    // once it is built.
    GameObject& block = GameObject::Create("Block");
    block.GetTransform().SetPosition({-3, 0, 10});
    block.GetTransform().SetLocalEulerAngles({20, 30, 0});
    auto blockMat = std::make_shared<Material>("Block");
    blockMat->SetFloat("_Target", 0.3f);
    block.AddComponent<MeshRenderer>(Mesh::Box({2, 2, 2}), blockMat);
}

TEST_F(WindowRender, TheBackdropIsDrawnBehindAndUntexturedObjectsLookTheSameWithoutATexture) {
    // A game scene (index 1): its first frame lets the renderer build the shaders it waited
    // with, the untextured one among them.
    SceneManager::Register(1, "BackdropTest", buildBackdropScene);
    SceneManager::LoadScene(1);
    platform->RedrawWhole();
    Png first = shot("render_backdrop_first.png");
    const int firstUntextured = platform->LastFrameStats().untexturedDraws;
    frames(4);
    platform->RedrawWhole();
    Png later = shot("render_backdrop.png");
    ASSERT_TRUE(first.px && later.px) << "no screenshot";
    EXPECT_GT(platform->LastFrameStats().untexturedDraws, 0) << "the untextured shader is not used";
    // Drawn after the rest, the backdrop still stays behind what stands in front of it, and
    // hides what lies beyond it.
    const Png& p = later;
    EXPECT_TRUE(near(p.At(WIDTH / 2, HEIGHT / 2), {1, 0, 0, 1}))
        << describe(p.At(WIDTH / 2, HEIGHT / 2));
    EXPECT_TRUE(near(p.At(5, HEIGHT - 5), BACKDROP)) << describe(p.At(5, HEIGHT - 5));
    EXPECT_EQ(countNear(p, {0, 1, 0, 1}, 40), 0) << "what lies beyond the backdrop shows through";
    if (firstUntextured > 0) GTEST_SKIP() << "an earlier test had the untextured shader built";
    // The same picture either way, to a rounding step (a colour half way between two
    // steps may round either way).
    int worst = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(first.At(x, y)[c] - later.At(x, y)[c]));
    EXPECT_LE(worst, 1);
}

// Closed boxes hiding a card inside them, one of them mirrored, and a lone card seen from
// behind: only back faces of closed meshes may be left out.
void buildFacesScene(Scene&) {
    mainCamera();
    struct Part {
        const char* name;
        Vector3 at, scale;
        Color box, inside;
    } parts[] = {
        {"Plain", {-2.5f, 1.5f, 12}, {1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {"Mirrored", {2.5f, 1.5f, 12}, {-1, 1, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}},
    };
    for (const Part& part : parts) {
        GameObject& box = GameObject::Create(part.name);
        box.GetTransform().SetPosition(part.at);
        box.GetTransform().SetLocalScale(part.scale);
        box.GetTransform().SetLocalEulerAngles({15, 25, 0});
        box.AddComponent<MeshRenderer>(Mesh::Box({2.4f, 2.4f, 2.4f}), unlit(part.box));
        GameObject& card = GameObject::Create(std::string(part.name) + "Inside", box);
        card.AddComponent<MeshRenderer>(Mesh::Quad({1.2f, 1.2f}), unlit(part.inside));
    }
    GameObject& back = GameObject::Create("CardFromBehind");
    back.GetTransform().SetPosition({0, -2, 12});
    back.GetTransform().SetLocalEulerAngles({0, 180, 0});
    back.AddComponent<MeshRenderer>(Mesh::Quad({2, 2}), unlit({1, 1, 0, 1}));
}

TEST_F(WindowRender, OnlyTheHiddenFacesOfClosedMeshesAreLeftOut) {
    Png p = shotOfScene("FacesTest", buildFacesScene, "render_faces.png");
    ASSERT_TRUE(p.px) << "no screenshot";
    struct Count {
        const char* what;
        Color color;
        bool shown;
    } counts[] = {
        {"the box", {1, 0, 0, 1}, true},
        {"the card inside the box", {0, 1, 0, 1}, false},
        {"the mirrored box", {1, 0, 1, 1}, true},
        {"the card inside the mirrored box", {0, 0, 1, 1}, false},
        {"the card seen from behind", {1, 1, 0, 1}, true},
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(c.what);
        const int n = countNear(p, c.color, 40);
        if (c.shown)
            EXPECT_GT(n, 400);
        else
            EXPECT_EQ(n, 0);
    }
}

// The hills' image on two cards facing the camera: one large (its texels fewer than its
// pixels), one small and far (many texels to a pixel, which its mipmaps average).
void buildMagnifiedScene(Scene&) {
    mainCamera();
    struct Card {
        const char* name;
        Vector3 at;
        Vector2 size;
    } cards[] = {{"Near", {0, 0.5f, 5}, {8, 2}}, {"Far", {0, -1.5f, 10}, {1, 0.25f}}};
    for (const Card& c : cards) {
        GameObject& card = GameObject::Create(c.name);
        card.GetTransform().SetPosition(c.at);
        auto mat = std::make_shared<Material>("UnlitBackground");
        mat->SetTexture("_MainTex", "Background/Texture/BgParts_Top");
        mat->transparent = true;
        card.AddComponent<MeshRenderer>(Mesh::Quad(c.size), mat).receiveLight = false;
    }
}

TEST_F(WindowRender, OnlyATextureThatIsMagnifiedEverywhereIsSampledWithoutItsMipmaps) {
    Png p = shotOfScene("MagnifiedTest", buildMagnifiedScene, "render_magnified.png");
    ASSERT_TRUE(p.px) << "no screenshot";
    EXPECT_EQ(platform->LastFrameStats().levelZeroDraws, 1) << "the near card alone";
}

TEST_F(WindowRender, ALargeRoundedPanelLooksTheSameWithItsMiddleAsAPlainFill) {
    // The first test drew this scene before the solid shader was built (its middle then
    // samples the disc); the backdrop test had it built since.
    if (!sceneShotThisRun) GTEST_SKIP() << "the first test did not draw the scene in this run";
    Png before = load(std::string(CATROAD_ARTIFACTS) + "/render_scene.png");
    ASSERT_TRUE(before.px) << "the first test's picture is gone";
    frames(5);
    platform->RedrawWhole();
    Png p = shot("render_panel_solid.png");
    ASSERT_TRUE(p.px) << "no screenshot";
    // The dark panel with its text, rim and middle.
    int worst = 0, sky = 0;
    for (int y = HEIGHT - 80; y < HEIGHT - 20; ++y)
        for (int x = WIDTH / 2 - 100; x < WIDTH / 2 + 100; ++x) {
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(before.At(x, y)[c] - p.At(x, y)[c]));
            if (y > HEIGHT - 62 && y < HEIGHT - 38 && std::abs(x - WIDTH / 2) < 80)
                sky += near(p.At(x, y), SKY, 8);
        }
    EXPECT_EQ(sky, 0) << "sky shows through the panel's middle";
    EXPECT_LE(worst, 1);
}

// Two bands of one mesh and one shared material, each with its own shade and part of a
// vertical gradient (white at the top, darker down), as the backdrop's hill rows are.
void buildBandsScene(Scene&) {
    mainCamera();
    auto mat = std::make_shared<Material>("Unlit");
    mat->SetTexture("_MainTex", "Background/Texture/BgGradient");
    // The material's own tiling and offset apply after each band's: v = band v / 2 + 1/2.
    mat->SetTextureScale("_MainTex", {1, 0.5f});
    mat->SetTextureOffset("_MainTex", {0, 0.5f});
    mat->transparent = true;
    auto mesh = Mesh::Quad({1, 1});
    struct Band {
        const char* name;
        float x;
        Color tint;
        float v;
    };
    for (const Band& b : {Band{"Reddish", -2.5f, {1, 0.5f, 0.5f, 1}, 0.8f},
                          Band{"Bluish", 2.5f, {0.5f, 0.5f, 1, 1}, 0.2f}}) {
        GameObject& o = GameObject::Create(b.name);
        o.GetTransform().SetPosition({b.x, 0, 10});
        o.GetTransform().SetLocalScale({4, 4, 1});
        auto& r = o.AddComponent<MeshRenderer>(mesh, mat);
        r.receiveLight = false;
        r.tint = b.tint;
        r.uvScale = {1, 0};  // one row of the gradient across the band
        r.uvOffset = {0, b.v};
    }
}

TEST_F(WindowRender, BandsOfOneMeshAndMaterialAreOneDrawEachWithItsOwnShadeAndPart) {
    SceneManager::Register(2, "BandsTest", buildBandsScene);
    SceneManager::LoadScene(2);
    frames(2);
    platform->RedrawWhole();
    Png p = shot("render_bands.png");
    ASSERT_TRUE(p.px) << "no screenshot";
    EXPECT_EQ(platform->DrawCalls(), 1);
    EXPECT_EQ(platform->LastFrameStats().instances, 2);
    // The reddish band reads the gradient at v 0.9 (0.994 grey), the bluish one at v 0.6
    // (0.930); the other order of the two tilings would give 0.944 and 0.856.
    const int y = HEIGHT / 2;
    EXPECT_TRUE(near(p.At(WIDTH / 2 - 60, y), {0.994f, 0.497f, 0.497f, 1}, 4))
        << describe(p.At(WIDTH / 2 - 60, y));
    EXPECT_TRUE(near(p.At(WIDTH / 2 + 60, y), {0.465f, 0.465f, 0.930f, 1}, 4))
        << describe(p.At(WIDTH / 2 + 60, y));
    EXPECT_TRUE(near(p.At(WIDTH / 2, y), SKY, 2)) << "the bands are apart";
}

// What the hill bands leave out of their image is see-through there, filtering included:
// leaving it out changes no pixel.
TEST(HillImage, TheRowsTheHillBandsLeaveOutAreEmpty) {
    const Png img = load(std::string(CATROAD_RESOURCES) + "/Background/Texture/BgParts_Top.png");
    ASSERT_TRUE(img.px) << "no hill image";
    // A pixel just above the cut filters the row under it too.
    const int rows = static_cast<int>(std::ceil(GameScene::SceneContent::HILL_CLEAR_TOP *
                                                static_cast<float>(img.h))) +
                     1;
    ASSERT_LT(rows, img.h / 2);
    int seen = 0;
    for (int y = img.h - rows; y < img.h; ++y)  // At() counts rows from the bottom
        for (int x = 0; x < img.w; ++x) seen = std::max<int>(seen, img.At(x, y)[3]);
    EXPECT_EQ(seen, 0) << "a hill texel in the rows left out";
}

TEST_F(WindowRender, SteadyFramesDoNotAllocate) {
    if (!AllocCounter::Installed()) GTEST_SKIP() << "allocation hook not linked";
    frames(60);  // textures, glyphs, particles at capacity
    uint64_t before = AllocCounter::Allocations();
    frames(45);
    EXPECT_EQ(AllocCounter::Allocations() - before, 0u);
}

// Every level of a texture, read back through a framebuffer.
std::vector<std::vector<uint8_t>> readLevels(GLuint tex, int w, int h) {
    std::vector<std::vector<uint8_t>> levels;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int lv = 0;; ++lv) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, lv);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE))
            << "level " << lv;
        levels.emplace_back(static_cast<size_t>(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, levels.back().data());
        if (w == 1 && h == 1) break;
        w = NextMipSide(w);
        h = NextMipSide(h);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return levels;
}

TEST_F(WindowRender, MipmapsMadeOnTheCpuMatchTheDrivers) {
    // The sizes the game's textures come in: square, a strip with a side that does not
    // halve evenly (the gauge masks) and a column.
    struct Size {
        int w, h;
    };
    for (Size s : {Size{64, 64}, Size{1000, 4}, Size{4, 256}}) {
        std::vector<uint8_t> px(static_cast<size_t>(s.w) * s.h * 4);
        uint32_t state = 12345;
        for (uint8_t& v : px) {
            state = state * 1664525u + 1013904223u;
            v = static_cast<uint8_t>(state >> 24);
        }
        GLuint tex[2] = {};
        glGenTextures(2, tex);
        glBindTexture(GL_TEXTURE_2D, tex[0]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.w, s.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex[1]);
        UploadRgbaMipmapped(s.w, s.h, px.data());
        const auto driver = readLevels(tex[0], s.w, s.h);
        const auto ours = readLevels(tex[1], s.w, s.h);
        glDeleteTextures(2, tex);
        ASSERT_EQ(ours.size(), driver.size());
        EXPECT_EQ(ours[0], px) << s.w << " x " << s.h;
        int w = s.w, h = s.h;
        for (size_t lv = 1; lv < ours.size(); ++lv) {
            const int nw = NextMipSide(w), nh = NextMipSide(h);
            // One step of our filter from the driver's level above: within a rounding step
            // of the driver's own (rounding differences would add up down a whole chain).
            std::vector<uint8_t> step(ours[lv].size());
            ShrinkRgba(driver[lv - 1].data(), w, h, step.data(), nw, nh);
            int worst = 0;
            for (size_t i = 0; i < step.size(); ++i)
                worst = std::max(worst, std::abs(step[i] - driver[lv][i]));
            EXPECT_LE(worst, 1) << s.w << " x " << s.h << ", level " << lv;
            // What was uploaded is our chain, level by level.
            std::vector<uint8_t> chain(ours[lv].size());
            ShrinkRgba(ours[lv - 1].data(), w, h, chain.data(), nw, nh);
            EXPECT_EQ(ours[lv], chain) << s.w << " x " << s.h << ", level " << lv;
            w = nw;
            h = nh;
        }
    }
    frames(2);  // the renderer still draws as before
}

// A program with a uniform and a varying: a linked binary that lost either draws otherwise.
constexpr const char* KEPT_VS = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
})";
constexpr const char* KEPT_FS = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform vec3 uTint;
out vec4 color;
void main() { color = vec4(uTint * vec3(vUv, 1.0 - vUv.x * vUv.y), 1.0); })";

// What `program` draws over a framebuffer of its own; the renderer's state is put back.
std::vector<uint8_t> drawnBy(const GlProgram& program) {
    constexpr int S = 32;
    GLint viewport[4], prog = 0, vaoWas = 0, texWas = 0, fboWas = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_CURRENT_PROGRAM, &prog);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vaoWas);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texWas);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboWas);
    const GLenum caps[] = {GL_BLEND, GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_CULL_FACE};
    GLboolean capWas[4];
    for (int i = 0; i < 4; ++i) {
        capWas[i] = glIsEnabled(caps[i]);
        glDisable(caps[i]);
    }
    GLuint tex = 0, fbo = 0, vao = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, S, S, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, S, S);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    program.Use();
    glUniform3f(program.Uniform("uTint"), 0.9f, 0.6f, 0.3f);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::vector<uint8_t> px(S * S * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, S, S, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glDeleteVertexArrays(1, &vao);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fboWas));
    glBindVertexArray(static_cast<GLuint>(vaoWas));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texWas));
    glUseProgram(static_cast<GLuint>(prog));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    for (int i = 0; i < 4; ++i)
        if (capWas[i]) glEnable(caps[i]);
    return px;
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(WindowRender, AKeptProgramDrawsAsTheCompiledOneAndABadFileIsCompiledAgain) {
    const std::string driver = GlProgram::BinaryDriver();
    if (driver.empty()) GTEST_SKIP() << "this driver keeps no program binaries";
    const std::filesystem::path folder = std::string(CATROAD_ARTIFACTS) + "/kept-programs";
    std::filesystem::remove_all(folder);
    ProgramCache cache;
    cache.Open(folder, driver);
    const std::filesystem::path file = folder / cache.Key(KEPT_VS, KEPT_FS);

    GlProgram compiled;
    ASSERT_TRUE(compiled.Build("kept", KEPT_VS, KEPT_FS, &cache));
    EXPECT_FALSE(compiled.FromCache());
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string whole = bytesOf(file);
    const std::vector<uint8_t> want = drawnBy(compiled);
    // The draw reached the pixels: an opaque gradient, not the clear colour.
    ASSERT_EQ(want[3], 255);
    EXPECT_NE(std::vector<uint8_t>(want.begin(), want.begin() + 4),
              std::vector<uint8_t>(want.end() - 4, want.end()));
    {
        GlProgram kept;
        ASSERT_TRUE(kept.Build("kept", KEPT_VS, KEPT_FS, &cache));
        EXPECT_TRUE(kept.FromCache());
        EXPECT_EQ(drawnBy(kept), want);
    }

    // A file spoiled on disk, or well formed but refused by the driver (another build of
    // it, say): compiled again, drawn the same, and the file is whole for the next time.
    ProgramCache::Binary foreign;
    foreign.format = 0x1234;
    foreign.bytes.assign(512, 'x');
    struct Spoil {
        const char* what;
        void (*apply)(std::string& bytes);
    };
    const Spoil spoils[] = {
        {"damaged", [](std::string& b) { b[b.size() / 2] ^= 0x20; }},
        {"truncated", [](std::string& b) { b.resize(b.size() / 2); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"refused", nullptr},
    };
    for (const Spoil& s : spoils) {
        if (s.apply) {
            std::string bytes = whole;
            s.apply(bytes);
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        } else {
            ASSERT_TRUE(cache.Write(cache.Key(KEPT_VS, KEPT_FS), foreign));
        }
        GlProgram again;
        ASSERT_TRUE(again.Build("kept", KEPT_VS, KEPT_FS, &cache)) << s.what;
        EXPECT_FALSE(again.FromCache()) << s.what;
        EXPECT_EQ(drawnBy(again), want) << s.what;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << s.what << ": an error left behind";
        GlProgram next;
        ASSERT_TRUE(next.Build("kept", KEPT_VS, KEPT_FS, &cache)) << s.what;
        EXPECT_TRUE(next.FromCache()) << s.what;
    }
    frames(2);  // the renderer still draws as before
}

TEST_F(WindowRender, PacesFramesBySleeping) {
    frames(3);
    rusage r0{}, r1{};
    getrusage(RUSAGE_SELF, &r0);
    auto t0 = std::chrono::steady_clock::now();
    float sum = 0;
    for (int i = 0; i < 45; ++i) {
        platform->PumpEvents();
        float dt = platform->FrameDelta();
        sum += dt;
        GameLoop::Frame(dt);
        platform->Present();
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    getrusage(RUSAGE_SELF, &r1);
    auto cpu = [](const rusage& r) {
        return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
               static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
    };
    // 45 frames at 45 fps last about a second; the deltas report the real time.
    EXPECT_GT(wall, 0.85);
    EXPECT_NEAR(sum, wall, 0.1);
    // Waiting happens asleep: the process does not burn the whole second.
    EXPECT_LT(cpu(r1) - cpu(r0), wall * 0.7);
}

TEST_F(WindowRender, MouseAndKeysReachTheEngineAsTheFinger) {
    frames(2);
    // The window's centre is the game area's centre.
    pushMouse(SDL_MOUSEBUTTONDOWN, WIDTH / 2, HEIGHT / 4);
    frames(1);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_NEAR(Input::PointerPosition().x, WIDTH / 2.0f, 1.0f);
    EXPECT_NEAR(Input::PointerPosition().y, HEIGHT * 0.75f, 1.0f);
    pushMouse(SDL_MOUSEBUTTONUP, WIDTH + 40, HEIGHT / 4);  // released off the window
    frames(1);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());

    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_SPACE;
    k.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&k);
    frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    k.type = SDL_KEYUP;
    SDL_PushEvent(&k);
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&k);
    frames(1);
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
}

TEST_F(WindowRender, OneTouchIsTheFingerAndASecondIsIgnored) {
    frames(2);
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 8, 0.75f, 0.5f);  // a second finger: not a new press
    frames(1);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::EventCount(), 1);
    EXPECT_NEAR(Input::PointerPosition().x, WIDTH * 0.25f, 1.0f);
    EXPECT_NEAR(Input::PointerPosition().y, HEIGHT * 0.5f, 1.0f);
    finger(SDL_FINGERUP, 8, 0.75f, 0.5f);
    frames(1);
    EXPECT_TRUE(Input::GetPointer()) << "the second finger's lift does not end the press";
    finger(SDL_FINGERUP, 7, 0.3f, 0.5f);
    frames(1);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
}

TEST_F(WindowRender, TheWheelScrollsTheViewUnderThePointer) {
    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // A viewport in the lower half of the screen over a tall content.
    GameObject& view = uiObject("View", *canvas, {0.5f, 0.25f}, {800, 600}, {0, 0});
    GameObject& content = uiObject("Content", view, {0.5f, 1}, {800, 3000}, {0, 0});
    content.GetComponent<RectTransform>()->SetPivot({0.5f, 1});
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.viewport = view.GetComponent<RectTransform>();
    scroll.content = content.GetComponent<RectTransform>();
    frames(2);
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    auto wheelAt = [&](int x, int y, int notches) {
        SDL_WarpMouseInWindow(w, x, y);
        frames(1);
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(w);
        e.wheel.y = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
        frames(1);
        return content.GetComponent<RectTransform>()->AnchoredPosition().y;
    };
    EXPECT_FLOAT_EQ(wheelAt(WIDTH / 2, HEIGHT * 3 / 4, -2), 240.0f);  // towards the end
    EXPECT_FLOAT_EQ(wheelAt(WIDTH / 2, HEIGHT * 3 / 4, 1), 120.0f);   // back up
    EXPECT_FLOAT_EQ(wheelAt(WIDTH / 2, HEIGHT / 8, -3), 120.0f);      // above the view: nothing
    EXPECT_FLOAT_EQ(Input::ScrollDelta(), -3.0f);  // the engine still hears the wheel
}

TEST_F(WindowRender, SourcesPlayThroughTheMixerAndAHiddenWindowIsMuted) {
    auto* al = dynamic_cast<MixerAudio*>(&AudioBackend::Current());
    ASSERT_NE(al, nullptr) << "the sound file did not open";
    GameObject& o = GameObject::Create("Speaker");
    auto& mew = o.AddComponent<AudioSource>();
    mew.clip = AudioClip::Load("Sound/SE/MyCat_mew");
    ASSERT_TRUE(mew.clip) << "no generated clip";
    auto& missing = o.AddComponent<AudioSource>();
    missing.clip = AudioClip::Load("Sound/SE/NoSuchClip");
    const int before = al->LiveSources();
    mew.Play();
    missing.Play();  // silence, and no source spent on it
    frames(1);
    EXPECT_EQ(al->LiveSources(), before + 1);
    EXPECT_NE(mew.backendId, 0u);
    EXPECT_EQ(missing.backendId, 0u);

    SDL_Window* w = SDL_GL_GetCurrentWindow();
    SDL_HideWindow(w);
    for (int i = 0; i < 20 && !al->Muted(); ++i) frames(1);
    EXPECT_TRUE(al->Muted());
    SDL_ShowWindow(w);
    for (int i = 0; i < 20 && al->Muted(); ++i) frames(1);
    EXPECT_FALSE(al->Muted());

    GameObject::Destroy(o);
    frames(1);
    EXPECT_EQ(al->LiveSources(), before) << "a destroyed source gives its channel back";
}

// A whole-cycle 441 Hz sine as a mono 16-bit WAV (it loops without a seam), `seconds`
// long, silent for its first `leadSeconds`.
std::shared_ptr<AudioClip> writeTone(const std::string& file, double amplitude, int seconds = 1,
                                     double leadSeconds = 0) {
    const int rate = 44100, frames = rate * seconds;
    const int lead = static_cast<int>(leadSeconds * rate);
    std::vector<int16_t> pcm(static_cast<size_t>(frames));
    for (int i = lead; i < frames; ++i)
        pcm[static_cast<size_t>(i)] = static_cast<int16_t>(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * 441 * i / rate)));
    std::ofstream(file, std::ios::binary)
        << TestSupport::WavBytes(1, 16, rate, TestSupport::Pcm16Bytes(pcm));
    auto clip = std::make_shared<AudioClip>();
    clip->name = "test tone";
    clip->file = file;
    clip->length = static_cast<float>(seconds);
    clip->sampleRate = rate;
    clip->channels = 1;
    return clip;
}

// The recording's samples from byte `from` of its file on (its lengths are written last).
std::vector<int16_t> recordedSince(std::uintmax_t from) {
    std::ifstream in(RENDER_SOUND, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return out;
}

// Stopping a sounding source, restarting it over itself and destroying it while it sounds:
// in the recording each end fades out within 5 ms and no step is steeper than the tone's
// own, where a cut would drop the waveform from wherever it stood to zero.
TEST_F(WindowRender, AStoppedSourceFadesOutWithinFiveMillisecondsInsteadOfClicking) {
    auto* audio = dynamic_cast<MixerAudio*>(&AudioBackend::Current());
    ASSERT_NE(audio, nullptr);
    const double amplitude = 16000;
    auto clip = writeTone(std::string(CATROAD_ARTIFACTS) + "/render_tone.wav", amplitude);
    frames(2);
    const std::uintmax_t from = std::filesystem::file_size(RENDER_SOUND) & ~std::uintmax_t{1};
    GameObject& o = GameObject::Create("Tone");
    auto& tone = o.AddComponent<AudioSource>();
    tone.clip = clip;
    tone.loop = true;
    const size_t keptBefore = audio->SampleBytesKept();
    tone.Play();
    frames(12);
    tone.Stop();
    frames(8);
    tone.Play();
    frames(12);
    tone.Play();  // restarts over itself
    frames(12);
    GameObject::Destroy(o);  // while it sounds
    frames(16);

    const std::vector<int16_t> rec = recordedSince(from);
    ASSERT_GT(rec.size(), 44100u / 2) << "the recording did not grow";
    const double natural = amplitude * 2 * std::numbers::pi * 441 / 44100;
    int steepest = 0;
    for (size_t i = 1; i < rec.size(); ++i)
        steepest = std::max(steepest, std::abs(rec[i] - rec[i - 1]));
    EXPECT_LT(steepest, 2.5 * natural) << "a stop or restart cut the waveform";
    // The tone's level: two samples a quarter period apart. An end is the stretch from the
    // last sample at 90 % of the level to the first under 1 % that 50 ms of silence follow.
    const size_t quarter = 25, silence = 44100 / 20;
    std::vector<double> level(rec.size() - quarter);
    for (size_t i = 0; i < level.size(); ++i) level[i] = std::hypot(rec[i], rec[i + quarter]);
    std::vector<double> endsMs;
    long loud = -1;
    for (size_t i = 0; i < level.size(); ++i) {
        if (level[i] >= 0.9 * amplitude) loud = static_cast<long>(i);
        if (loud < 0 || level[i] >= 0.01 * amplitude || i + silence > level.size()) continue;
        bool quiet = true;
        for (size_t k = i; k < i + silence && quiet; ++k) quiet = level[k] < 0.01 * amplitude;
        if (!quiet) continue;
        endsMs.push_back(1000.0 * static_cast<double>(static_cast<long>(i) - loud) / 44100);
        loud = -1;
    }
    // The one-second tone is kept decoded, once, however often it plays.
    EXPECT_EQ(audio->SampleBytesKept(), keptBefore + 44100u * 2);
    ASSERT_EQ(endsMs.size(), 2u) << "the stop and the destruction each end the tone";
    for (double ms : endsMs) {
        EXPECT_GE(ms, 1.5) << "cut, not faded";
        EXPECT_LE(ms, 5.5) << "the fade is longer than 5 ms";
    }
}

// The music streams: the sound device pulls it as it plays, so the frame that starts it does
// not decode it and a frame that stalls does not put it out of step with its clock. The
// clip is silent for its first 0.6 s; the frame after the play stalls for 0.2 s, so a source
// that started only once the stall was over would be heard 0.2 s late.
TEST_F(WindowRender, ALongClipStreamsInStepWithItsClockThroughAStalledFrame) {
    auto* audio = dynamic_cast<MixerAudio*>(&AudioBackend::Current());
    ASSERT_NE(audio, nullptr);
    const double amplitude = 16000;
    auto clip = writeTone(std::string(CATROAD_ARTIFACTS) + "/render_music.wav", amplitude, 6, 0.6);
    ASSERT_TRUE(MixerAudio::Streams(*clip));
    frames(2);
    GameObject& o = GameObject::Create("Music");
    auto& music = o.AddComponent<AudioSource>();
    music.clip = clip;
    const std::uintmax_t from = std::filesystem::file_size(RENDER_SOUND) & ~std::uintmax_t{1};
    const auto played = std::chrono::steady_clock::now();
    music.Play();
    EXPECT_NE(music.backendId, 0u) << "the stream did not start with its play";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    size_t mostHeld = 0;
    while (std::chrono::steady_clock::now() - played < std::chrono::milliseconds(1200)) {
        frames(1);
        mostHeld = std::max(mostHeld, audio->StreamBytes());
    }
    // One chunk pulled at a time, never the clip's 6 s (529,200 bytes).
    EXPECT_GT(mostHeld, 0u);
    EXPECT_LE(mostHeld, MixerAudio::STREAM_CHUNK_FRAMES * 2);
    GameObject::Destroy(o);
    frames(2);
    EXPECT_EQ(audio->StreamBytes(), 0u);

    const std::vector<int16_t> rec = recordedSince(from);
    const size_t quarter = 25;
    long onset = -1;
    for (size_t i = 0; i + quarter < rec.size() && onset < 0; ++i)
        if (std::hypot(rec[i], rec[i + quarter]) >= 0.5 * amplitude) onset = static_cast<long>(i);
    ASSERT_GE(onset, 0) << "the music was never heard";
    // The mixer's own latency comes on top; it is far below 0.2 s.
    const double onsetSeconds = static_cast<double>(onset) / 44100;
    EXPECT_GT(onsetSeconds, 0.55);
    EXPECT_LT(onsetSeconds, 0.72) << "the music started from its beginning, not in step";
}

TEST_F(WindowRender, F11TogglesFullScreen) {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    ASSERT_NE(w, nullptr);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_F11;
    k.key.windowID = SDL_GetWindowID(w);
    SDL_PushEvent(&k);
    for (int i = 0; i < 40 && Screen::Height() == HEIGHT; ++i) frames(1);
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h != HEIGHT) {
        EXPECT_EQ(Screen::Height(), std::min(mode.h, mode.w * 16 / 9));
    }
    k.type = SDL_KEYUP;
    SDL_PushEvent(&k);
    k.type = SDL_KEYDOWN;
    SDL_PushEvent(&k);
    for (int i = 0; i < 40 && Screen::Height() != HEIGHT; ++i) frames(1);
    EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(Screen::Height(), HEIGHT);
    EXPECT_EQ(Screen::Width(), WIDTH);
}

TEST_F(WindowRender, AWiderWindowLetterboxesTheGameArea) {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    ASSERT_NE(w, nullptr);
    SDL_SetWindowSize(w, WIDTH * 2, HEIGHT);
    for (int i = 0; i < 40 && Screen::Width() == WIDTH * 2; ++i) frames(1);
    frames(3);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    if (dw != WIDTH * 2) {
        SDL_SetWindowSize(w, WIDTH, HEIGHT);
        GTEST_SKIP() << "the X server kept the window size";
    }
    EXPECT_EQ(Screen::Height(), dh);
    EXPECT_EQ(Screen::Width(), dh * 9 / 16);
    // A press on the bar is not a press in the game.
    pushMouse(SDL_MOUSEBUTTONDOWN, 5, HEIGHT / 2);
    frames(1);
    EXPECT_FALSE(Input::GetPointerDown());
    pushMouse(SDL_MOUSEBUTTONUP, 5, HEIGHT / 2);
    SDL_SetWindowSize(w, WIDTH, HEIGHT);
    for (int i = 0; i < 40 && Screen::Width() != WIDTH; ++i) frames(1);
    EXPECT_EQ(Screen::Width(), WIDTH);
}

TEST_F(WindowRender, TheAdPanelCoversTheGameAndItsCloseButtonEndsTheAd) {
    using AdNetwork::LocalAdNetwork;
    // No other case here starts the network, so it is the runtime's fresh one.
    ASSERT_FALSE(LocalAdNetwork::IsSdkInitialized());
    AdNetwork::AdTimings t;
    t.InitSeconds = 0;
    t.LoadSeconds = 0;
    t.InterstitialSeconds = 0.3;
    LocalAdNetwork::SetTimings(t);
    AdNetwork::AdOverlay overlay;
    platform->SetOverlay(&overlay);
    LocalAdNetwork::InitializeSdk({"unit-a"});
    LocalAdNetwork::RegisterInterstitialAdUnits({"unit-a"});
    frames(3);
    LocalAdNetwork::RequestInterstitialAd("unit-a");
    frames(3);
    LocalAdNetwork::ShowInterstitialAd("unit-a");
    frames(2);
    ASSERT_TRUE(LocalAdNetwork::IsAdShowing());
    Png p = shot("render_ad_panel.png");
    ASSERT_TRUE(p.px);
    // Dark panel where the red box was, the mark in the upper left.
    EXPECT_LT(p.At(WIDTH / 2, HEIGHT / 2 + 130)[0], 60)
        << describe(p.At(WIDTH / 2, HEIGHT / 2 + 130));
    EXPECT_TRUE(near(p.At(14, HEIGHT - 20), {1, 0.78f, 0.2f, 1}, 40))
        << describe(p.At(14, HEIGHT - 20));

    // While the ad shows, presses belong to it, not to the game.
    Rect close = PointerRouter::OverlayCloseButton(WIDTH, HEIGHT);
    int cx = static_cast<int>(close.x + close.width / 2);
    int cy = HEIGHT - static_cast<int>(close.y + close.height / 2);
    frames(20);  // the countdown has ended
    pushMouse(SDL_MOUSEBUTTONDOWN, cx, cy);
    frames(1);
    EXPECT_FALSE(Input::GetPointerDown());
    pushMouse(SDL_MOUSEBUTTONUP, cx, cy);
    frames(3);
    EXPECT_FALSE(LocalAdNetwork::IsAdShowing());
    platform->SetOverlay(nullptr);
}

}  // namespace
