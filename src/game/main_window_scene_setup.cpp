// The scene's fixed objects and the assets they show.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/data_folder.h"
#include "common/error_handler.h"
#include "game/main_window.h"

namespace velmora {

namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr glm::vec4 kDayZenith{0.13725f, 0.13725f, 0.55686f, 1.0f};
// What the view is cleared to until start-up has loaded everything and turns it white: a
// view that stays grey tells that start-up stopped half-way.
constexpr glm::vec4 kDesignBackground{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};

// Where the sun and the moon hang on the sky dome.
// Start-up's assets in the data folder. The pictures: the ground, its detail map, the moon
// and the sun. The sounds' places in the library are fixed: wind 0, howl 1, brake 2, engine 3.
constexpr const char* kHeightMapFile = "terrain2.bmp";
constexpr const char* kPictureFiles[] = {"snow512.jpg", "detailmap.jpg", "moon.bmp", "flare1.bmp"};
constexpr const char* kSoundFiles[] = {"ChillyWind.mp3", "howl.mp3", "sound/car_brake.wav", "sound/car3.wav"};

// The samples in sound/ are named from the program's folder, the others from the data folder.
std::string SoundPath(const std::string& fileName) {
  return fileName.starts_with("sound/") ? DataFolder() + fileName : fileName;
}

constexpr glm::vec3 kSunAndMoonPosition{140.0f, 100.0f, 75.0f};
// Far beyond everything, so the flare is seen along a direction, never passed.
constexpr glm::vec3 kLensFlarePosition{1.4e11f, 7.5e10f, -1e11f};

// Pictures that ship with the game as part of the window's look, beside the assets that
// start-up loads: the road, the menu skin, the goal banner and two brick walls.
struct TDesignPicture {
  const char* Material;
  const char* FileName;  // in the data folder
};
constexpr TDesignPicture kDesignPictures[] = {
    {"asphalt", "asphalt.jpg"},         {"Gui", "gui.png"},
    {"GoalLine", "goalline.png"},       {"tiiliseina2", "tiiliseina2.jpg"},
    {"tiiliseina3", "tiiliseina3.jpg"},
};

void SetOrientation(TSceneNode& node, const glm::vec3& direction, const glm::vec3& up) {
  node.BeginUpdate();
  node.SetDirection(direction);
  node.SetUp(up);
  node.EndUpdate();
}

// The picture decoded ahead, or decoded now (which reports a failure by the file's name).
TPicture LoadPicture(TStartupAssets* preloaded, const std::string& fileName) {
  std::optional<TPicture> picture = preloaded ? preloaded->TakePicture(fileName) : std::nullopt;
  return picture ? std::move(*picture) : TPicture::LoadFromFile(fileName);
}

void SetPicture(TLibMaterial& material, TPicture picture) {
  material.Material.Texture = std::make_shared<const TPicture>(std::move(picture));
  material.Material.TextureEnabled = true;
  ++material.Revision;
}

void SetPicture(TSprite& sprite, TPicture picture) {
  sprite.Material.Texture = std::make_shared<const TPicture>(std::move(picture));
  sprite.Material.TextureEnabled = true;
}

// The moon's picture is drawn on black: black is its transparent colour.
void SetPictureBlackTransparent(TSprite& sprite, TPicture picture) {
  for (size_t i = 0; i + 3 < picture.Pixels.size(); i += 4) {
    if (picture.Pixels[i] == 0 && picture.Pixels[i + 1] == 0 && picture.Pixels[i + 2] == 0) picture.Pixels[i + 3] = 0;
  }
  sprite.Material.Texture = std::make_shared<const TPicture>(std::move(picture));
  sprite.Material.TextureEnabled = true;
}

void SetUpSunOrMoon(TSprite& sprite) {
  sprite.SetPosition(kSunAndMoonPosition);
  sprite.Material.IgnoreFog = true;
  sprite.Material.NoZWrite = true;
}

// Stands in for the real decoder where there is no audio layer: a missing file is reported
// the same way, and the sample keeps its place in the library.
void CheckSoundFile(TSoundLibrary& library, const std::string& fileName) {
  if (!std::ifstream(fileName, std::ios::binary)) {
    throw std::runtime_error("Cannot load sound file \"" + fileName + "\"");
  }
  library.Add(std::filesystem::path(fileName).filename().string(), fileName);
}

}  // namespace

void TfrmMain::BuildScene() {
  TDummyCube& root = GLScene1.Objects();

  SkyDome1 = root.AddNewChild<TSkyDome>();
  SetOrientation(*SkyDome1, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
  TSkyDomeBand horizon;
  horizon.StartAngle = -5.0f;  // degrees
  horizon.StopAngle = 25.0f;   // degrees
  horizon.StartColor = kWhite;
  horizon.StopColor = kBlue;
  horizon.Slices = 9;
  TSkyDomeBand zenith;
  zenith.StartAngle = 25.0f;  // degrees
  zenith.StopAngle = 90.0f;   // degrees
  zenith.StartColor = kBlue;
  zenith.StopColor = kDayZenith;
  zenith.Slices = 9;
  zenith.Stacks = 4;
  SkyDome1->Bands = {horizon, zenith};
  SkyDome1->Changed();

  SPMoon = SkyDome1->AddNewChild<TSprite>();
  SetUpSunOrMoon(*SPMoon);
  SPMoon->Visible = false;  // night only
  SPMoon->Material.FrontProperties.Emission = kWhite;
  SPMoon->Material.BlendingMode = TBlendingMode::bmTransparency;
  // A round moon: the design's 1 × 30 would draw it as a sliver.
  SPMoon->Width = 30.0f;
  SPMoon->Height = 30.0f;

  SPSun = SkyDome1->AddNewChild<TSprite>();
  SetUpSunOrMoon(*SPSun);
  SPSun->Material.BlendingMode = TBlendingMode::bmAdditive;
  SPSun->Width = 60.0f;
  SPSun->Height = 60.0f;

  // The terrain is drawn by the renderer from its own placement, not as a node of the tree.
  TerrainRenderer1.Scale = {4.0f, 4.0f, 0.25f};
  TerrainRenderer1.Direction = {0.0f, 1.0f, 0.0f};
  TerrainRenderer1.Up = {0.0f, 0.0f, 1.0f};
  TerrainRenderer1.TileSize = 32;             // pixels
  TerrainRenderer1.QualityDistance = 150.0f;  // scene units
  TerrainRenderer1.CLODPrecision = 100;
  TerrainRenderer1.MaterialName = "ground";

  DCSound = root.AddNewChild<TDummyCube>();
  DCSound->CubeSize = 1.0f;

  GLLensFlare = root.AddNewChild<TLensFlare>();
  GLLensFlare->Size = 1000.0f;
  GLLensFlare->Seed = 978;
  GLLensFlare->SetPosition(kLensFlarePosition);
  GLLensFlare->AddNewChild<TDummyCube>()->CubeSize = 100.0f;

  GLDummyCubeGUI = root.AddNewChild<TDummyCube>();
  GLDummyCubeGUI->SetPosition({0.0f, 1.0f, 1.0f});

  HUDTxtFPS = root.AddNewChild<THUDText>();
  // From the right edge: at (600, 5) from the left the text ran off a 631-pixel view.
  HUDTxtFPS->Anchor = THUDText::TAnchor::Right;
  HUDTxtFPS->TextPosition = {5.0f, 5.0f};  // pixels
  HUDtxt = root.AddNewChild<THUDText>();
  HUDtxt->TextPosition = {5.0f, 5.0f};  // pixels
  HUDtxtSay = root.AddNewChild<THUDText>();
  HUDtxtSay->TextPosition = {5.0f, 5.0f};  // pixels
  HUDtxtSay->ModulateColor = kWhite;

  GLDummyCubeResults = root.AddNewChild<TDummyCube>();
  GLDummyCubeResults->Visible = false;
  GLDummyCubeSelectCar = root.AddNewChild<TDummyCube>();
  GLDummyCubeSelectCar->Visible = false;

  GLCamera1 = root.AddNewChild<TCamera>();
  GLCamera1->DepthOfView = 650.0f;  // scene units
  GLCamera1->FocalLength = 50.0f;   // mm
  GLCamera1->SetPosition({0.0f, 10.0f, 20.0f});
  SetOrientation(*GLCamera1, {0.0f, -0.37777f, -0.9259f}, {0.0f, 0.9259f, -0.37777f});

  Buffer.FogEnable = true;
  Buffer.FogColor = kWhite;
  Buffer.FogStart = 200.0f;  // scene units
  Buffer.FogEnd = 650.0f;    // scene units
  Buffer.BackgroundColor = kDesignBackground;

  // Materials are looked up by name, but the terrain's two come first by position.
  TLibMaterial& ground = GLMaterialLibrary1.Add("ground");
  ground.Material.NoLighting = true;
  ground.Material.FrontProperties.Emission = {0.05f, 0.05f, 0.05f, 1.0f};
  ground.Texture2Name = "details";
  TLibMaterial& details = GLMaterialLibrary1.Add("details");
  details.TextureScale = {128.0f, 128.0f};
  GLMaterialLibrary1.Add("asphalt");
  TLibMaterial& gui = GLMaterialLibrary1.Add("Gui");
  gui.Material.BlendingMode = TBlendingMode::bmTransparency;
  gui.Material.FrontProperties.Diffuse.a = 0.54f;
  gui.Material.NoLighting = true;
  gui.Material.IgnoreFog = true;
  GLMaterialLibrary1.Add("GoalLine").TextureScale = {5.0f, 1.5f};
  GLMaterialLibrary1.Add("tiiliseina2").TextureScale = {2.0f, 1.0f};
  GLMaterialLibrary1.Add("tiiliseina3").TextureScale = {2.0f, 1.0f};

  // The window opens whatever happens to these: a missing one only leaves its surfaces bare.
  const std::string dataFolder = DataFolder();
  for (const TDesignPicture& picture : kDesignPictures) {
    Guarded([&] {
      SetPicture(*GLMaterialLibrary1.Find(picture.Material), TPicture::LoadFromFile(dataFolder + picture.FileName));
    });
  }

  CreateForms();

  FViewKeys = std::make_unique<TViewKeys>(
      TViewState{*GLCamera1, Buffer, TerrainRenderer1, ground, *SkyDome1, *SPSun, *SPMoon, *GLLensFlare, FChaseCamera});
}

std::unique_ptr<TStartupAssets> TfrmMain::StartLoadingAssets(TStartupAssets::TSoundDecoder decodeSound) {
  return std::make_unique<TStartupAssets>(DataFolder(), std::vector<std::string>(std::begin(kPictureFiles), std::end(kPictureFiles)),
                                          std::vector<std::string>{kHeightMapFile},
                                          [] {
                                            std::vector<std::string> paths;
                                            for (const char* const fileName : kSoundFiles) paths.push_back(SoundPath(fileName));
                                            return paths;
                                          }(),
                                          std::move(decodeSound));
}

void TfrmMain::LoadAssets() {
  // Each asset stands alone: a missing one is reported by name and the rest still load, so
  // the player keeps a working menu with a plain picture or a silent sound in its place.
  const std::unique_ptr<TStartupAssets> preloaded = std::move(StartupAssets);
  Guarded([this, &preloaded] {
    std::unique_ptr<TBitmapHeightData> heights = preloaded ? preloaded->TakeHeightMap(kHeightMapFile) : nullptr;
    if (!heights) heights = std::make_unique<TBitmapHeightData>(kHeightMapFile);
    GLBitmapHDS1 = std::move(heights);
    TerrainRenderer1.HeightDataSource = GLBitmapHDS1.get();
  });

  Guarded([&] { SetPicture(GLMaterialLibrary1.Materials(0), LoadPicture(preloaded.get(), kPictureFiles[0])); });
  Guarded([&] { SetPicture(GLMaterialLibrary1.Materials(1), LoadPicture(preloaded.get(), kPictureFiles[1])); });
  Guarded([&] { SetPictureBlackTransparent(*SPMoon, LoadPicture(preloaded.get(), kPictureFiles[2])); });
  Guarded([&] { SetPicture(*SPSun, LoadPicture(preloaded.get(), kPictureFiles[3])); });

  // One texture repeat spans 256 heightmap pixels, whatever the tile size.
  TerrainRenderer1.TilesPerTexture = 256 / std::max(TerrainRenderer1.TileSize, 1);

  // The samples' places are fixed: wind 0, howl 1, brake 2, engine 3. A sound that cannot be
  // loaded keeps its place as an empty sample, which plays as silence.
  const auto load = [this, &preloaded](const std::string& fileName) {
    std::optional<TSoundSample> decoded = preloaded && LoadSound ? preloaded->TakeSound(fileName) : std::nullopt;
    if (decoded) {
      TSoundSample& sample = GLSoundLibrary.Add(std::filesystem::path(fileName).filename().string(), fileName);
      sample.Pcm = std::move(decoded->Pcm);
      sample.SampleRate = decoded->SampleRate;
      sample.Channels = decoded->Channels;
      return;
    }
    const bool loaded = Guarded([&] {
      if (LoadSound) {
        LoadSound(GLSoundLibrary, fileName);
      } else {
        CheckSoundFile(GLSoundLibrary, fileName);
      }
    });
    if (!loaded) GLSoundLibrary.Add(std::filesystem::path(fileName).filename().string(), fileName);
  };
  for (const char* const fileName : kSoundFiles) load(SoundPath(fileName));
}

}  // namespace velmora
