#pragma once
#include <cstdint>

namespace velmora {

class TGLCarGameWorld;
class TGameCar;

// Adds a car of body ABodyType (the world's body codes) for a computer driver, parked behind
// the last car until the grid lines everybody up; returns it.
TGameCar* AddComputerCar(TGLCarGameWorld& AWorld, int ABodyType);

// The body a computer car gets, drawn from the seed and its place among the computer cars.
int ComputerCarBody(uint32_t ASeed, int AIndex);

}  // namespace velmora
