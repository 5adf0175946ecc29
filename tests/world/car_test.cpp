// Cars: lap record, state record, road grip, brake and engine sounds.
#include <gtest/gtest.h>

#include <cstring>

#include "common/clock.h"
#include "scene/collision_manager.h"
#include "scene/scene.h"
#include "scene/sound_library.h"
#include "scene/terrain_height.h"
#include "support/recording_sound.h"
#include "world/race_world.h"

namespace velmora {
namespace {

// Builds a race world on flat ground with a hand-driven clock and a sound manager that only
// records, and puts one plain car in it. The tests call the car's methods directly, often after
// setting its fields by hand, and then check those fields, the exchanged TCarState or the recorded
// sound events. The world borrows the other members through pointers, so they are declared before
// it and destroyed after it. The world takes the car through a unique_ptr, and the fixture keeps
// just a raw pointer to it.
struct CarFixture : ::testing::Test {
  TScene scene;
  TCollisionManager collisions;
  TFlatTerrain terrain{0.0f};
  TManualClock clock;
  TSoundLibrary sounds;
  testing::TRecordingSoundManager soundManager;
  TGLCarGameWorld world;
  TGameCar* car = nullptr;
  CarFixture() {
    world.GLScene = &scene;
    world.CollisionManager = &collisions;
    world.TerrainRenderer = &terrain;
    world.Clock = &clock;
    world.SoundManager = &soundManager;
    world.GLSoundLibrary = &sounds;
    for (const char* name : {"ChillyWind.mp3", "howl.mp3", "car_brake.wav", "car3.wav"}) sounds.Add(name);
    car = static_cast<TGameCar*>(world.AddObject(std::make_unique<TGameCar>(&world)));
  }
};

TEST_F(CarFixture, NewCarHasNoLapsAndItsStateSaysSo) {
  EXPECT_EQ(car->LapCount(), 0);
  EXPECT_EQ(car->BestLap(), 99999999.0);
  EXPECT_EQ(car->LastLap(), 99999999.0);
  TCarState s;
  s.LastLap = 5;  // GetState must overwrite everything
  car->GetState(s);
  EXPECT_EQ(s.LapCount, 0);
  // The car's 99999999 does not fit a float, whose steps are 8 wide at this size, so the record
  // holds the nearest value, 100000000.
  EXPECT_EQ(s.BestLap, 100000000.0f);
  EXPECT_EQ(s.LastLap, 0);
}

TEST_F(CarFixture, StateOfACarAtRestWithItsIdFilledIn) {
  TCarState s;
  car->GetState(s);
  s.CarId = 3;
  const float expected[8] = {3, 0, 2, 0, 0, 0, 1, 0};  // Y: flat ground + 2
  // Walking on from CarId also pins the layout: the first eight fields are floats in exactly this
  // order.
  const float* fields = &s.CarId;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(fields[i], expected[i]) << i;

  uint8_t bytes[kCarStateSize];
  EncodeCarState(s, bytes);
  EXPECT_EQ(bytes[0], 0x00);  // 3.0f = 0x40400000, little-endian
  EXPECT_EQ(bytes[3], 0x40);
  EXPECT_EQ(bytes[2], 0x40);
  const TCarState back = DecodeCarState(bytes);
  // memcmp demands a bit-exact round trip, stricter than comparing the floats by value.
  EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
}

TEST_F(CarFixture, LapFieldsFromARecord) {
  car->LapTimes = {61000, 58500, 59200};
  EXPECT_EQ(car->LapCount(), 3);
  EXPECT_EQ(car->BestLap(), 58500);
  EXPECT_EQ(car->LastLap(), 59200);

  TCarState s;
  car->LapTimes = {1234};
  car->GetState(s);
  // The record claims three laps while the car knows one: the list grows to three, the unknown
  // middle lap becomes 0 and the last takes 777.
  s.LapCount = 3;
  s.LastLap = 777;
  car->SetState(s);
  EXPECT_EQ(car->LapTimes, (std::vector<double>{1234, 0, 777}));

  car->LapTimes = {61000, 58500};
  // A record with fewer laps does not shorten the list; its LastLap still overwrites the final
  // entry, so 58500 becomes 0.
  s.LapCount = 0;
  s.LastLap = 0;
  car->SetState(s);
  EXPECT_EQ(car->LapTimes, (std::vector<double>{61000, 0}));
}

TEST_F(CarFixture, SetStateNormalisesTheDirectionAndIgnoresIdAndBest) {
  TCarState s;
  car->GetState(s);
  s.DirZ = 2;
  s.CarId = 99;
  s.BestLap = 1;
  car->SetState(s);
  EXPECT_FLOAT_EQ(car->Root().Direction().z, 1);
  // The car keeps the id it has in this world, 1, whatever id the record carries.
  EXPECT_EQ(car->GetId(), 1);
  EXPECT_EQ(car->LapCount(), 0);
}

TEST_F(CarFixture, HostileLapCountDoesNotAllocateWithoutBound) {
  TCarState s;
  car->GetState(s);
  // Close to the largest float, so the lap list must be capped before it is resized.
  s.LapCount = 3e38f;
  car->SetState(s);
  EXPECT_LE(car->LapTimes.size(), 100000u);
  // NaN compares false with every number, so a simple range check can let it through.
  s.LapCount = NAN;
  car->SetState(s);  // no hang, no crash
}

TEST_F(CarFixture, RoadGripLastsUntilTheWorldExpiresTheContact) {
  car->LeaveRoad();
  // Off the road the surface is 4 and the fixed ground height is a huge number that no real road
  // reaches.
  EXPECT_EQ(car->FSurface, 4);
  EXPECT_GE(car->FFixedGroundY, 3.4e38);
  car->FSurface = 2;
  car->FFixedGroundY = 33;
  car->MarkRoadContact();
  clock.Advance(100);
  world.ExpireRoadContacts();
  EXPECT_EQ(car->FSurface, 2);  // exactly 100 ms is not "more than"
  clock.Advance(1);
  world.ExpireRoadContacts();
  EXPECT_EQ(car->FSurface, 4);
  // Expiry also stamps the contact time with the current tick, 101 ms after the contact was
  // marked.
  EXPECT_EQ(static_cast<uint32_t>(car->LastRoadContact), clock.TickCount());
}

TEST_F(CarFixture, EngineSoundPitchFollowsSpeedAndRestartsTheLoop) {
  world.SetRaceState(RS_Running);
  struct Case {
    double speed;
    int frequency;
  } cases[] = {{500, 33075}, {250, 27562}, {-200, 17640}};  // 125 % lands on .5: ties to even
  for (const Case& c : cases) {
    soundManager.Events.clear();
    car->FSpeed = c.speed;
    car->FSoundTimer = 0.5;
    car->RefreshEngineSound();
    ASSERT_FALSE(soundManager.Events.empty());
    EXPECT_EQ(soundManager.Events.back().Frequency, c.frequency) << c.speed;
    EXPECT_EQ(soundManager.Events.back().SoundName, "car3.wav");
    EXPECT_EQ(soundManager.Events.back().NbLoops, 2);
  }
  // A playing loop is stopped and started again so the new pitch takes effect.
  soundManager.Events.clear();
  // The recorder ignores a SetPlaying that changes nothing, so a second start shows up only if a
  // stop came before it.
  car->RefreshEngineSound();
  ASSERT_EQ(soundManager.Events.size(), 2u);
  EXPECT_FALSE(soundManager.Events[0].Start);
  EXPECT_TRUE(soundManager.Events[1].Start);
}

TEST_F(CarFixture, AtRestTheEngineKeepsItsFrequency) {
  car->FSpeed = 0;
  car->RefreshEngineSound();
  EXPECT_EQ(car->FFrontWheels->SoundEmitter()->Source.Frequency, -1);  // the sample's own rate
  car->FSpeed = 250;
  car->RefreshEngineSound();
  car->FSpeed = 0;
  car->RefreshEngineSound();
  // Standing still does not reset the pitch: the value set at speed 250 stays.
  EXPECT_EQ(car->FFrontWheels->SoundEmitter()->Source.Frequency, 27562);
}

TEST_F(CarFixture, EngineRefreshesEveryHalfSecondOfAdvance) {
  int starts = 0;
  // The refresh frame itself does not count toward the next half second.
  for (int i = 0; i < 110; ++i) car->Advance(0.01);
  // Only starts are counted, because each restart of a playing loop records a stop too. The 1.1 s
  // of frames cover two refreshes, with slack for rounding, and end well before a third.
  for (const auto& e : soundManager.Events) starts += e.Start ? 1 : 0;
  EXPECT_EQ(starts, 2);
}

TEST_F(CarFixture, BrakeSoundPlaysOnceWithoutRestarting) {
  world.SetRaceState(RS_Running);
  car->FSpeed = 100;
  car->Brake(0.01);
  car->Brake(0.01);
  // The second Brake finds the sound already playing, so it adds neither a stop nor a start.
  ASSERT_EQ(soundManager.Events.size(), 1u);
  EXPECT_EQ(soundManager.Events[0].SoundName, "car_brake.wav");
  EXPECT_EQ(soundManager.Events[0].Node, car->FRearWheels);
  car->FSpeed = -10;  // reversing: no brake sound
  soundManager.Events.clear();
  car->Brake(0.01);
  // Empty also means that the brake sound, still marked as playing, gets no stop event here.
  EXPECT_TRUE(soundManager.Events.empty());
}

TEST_F(CarFixture, NoSoundWithoutAnActiveManagerOrLibrary) {
  soundManager.IsActive = false;
  car->RefreshEngineSound();
  // No emitter is created at all, rather than one that stays silent. The second check below relies
  // on this, since an emitter left over from here would make it fail.
  EXPECT_EQ(car->FFrontWheels->SoundEmitter(), nullptr);
  soundManager.IsActive = true;
  world.GLSoundLibrary = nullptr;
  car->RefreshEngineSound();
  EXPECT_EQ(car->FFrontWheels->SoundEmitter(), nullptr);
}

TEST_F(CarFixture, BodiesHaveTheirLayoutAndHandling) {
  auto* van = static_cast<TGameCar*>(world.AddObject(std::make_unique<TGameCarVan>(&world)));
  auto* wagon = static_cast<TGameCarWagon*>(world.AddObject(std::make_unique<TGameCarWagon>(&world)));
  EXPECT_EQ(car->FBody->Material.FrontProperties.Diffuse, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(van->FBody->CubeDepth, 8);
  EXPECT_EQ(van->FRearWheels->Position().z, -3);
  EXPECT_EQ(van->FTurnRate, 150);
  EXPECT_EQ(wagon->FBody->Position().z, -3);
  EXPECT_EQ(wagon->FCab->Material.FrontProperties.Diffuse, glm::vec4(1, 1, 0, 1));
  EXPECT_EQ(wagon->FReverseAcceleration, 150);
  EXPECT_EQ(collisions.BodyCount(), 4);  // sedan, van: one body each; wagon: body and cab
  // Headlamps lie along the body.
  EXPECT_NEAR(std::abs(car->FHeadlamp1->Up().z), 1, 1e-6);
  EXPECT_EQ(car->FHeadlight1->SpotCutOff, 50);
}

}  // namespace
}  // namespace velmora
