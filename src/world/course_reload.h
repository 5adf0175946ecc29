#pragma once
#include <string>
#include <string_view>

namespace velmora {

class TGLCarGameWorld;

// Loads another course into a world that has cars on it. The course objects get the ids
// from 1 up, so a car keeps its id only where no course object can take it (above
// kMaxCourseObjects: the network's cars): those come back with the same id and body, laps
// cleared; the others (a local game's) are gone, for the game to place again. The course is
// the bytes already read from AFileName, which names it in a refusal. Throws as LoadMap
// does; the world is empty then.
void ReloadCourseKeepingCars(TGLCarGameWorld& AWorld, std::string_view ABytes, const std::string& AFileName);

}  // namespace velmora
