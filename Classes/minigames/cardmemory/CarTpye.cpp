/*
 * Makes an autoreleased place that starts with no picture and not taken.
 */
#include "minigames/cardmemory/CarTpye.h"

CarTpye* CarTpye::create() {
  return engine::createAutoreleased<CarTpye>([](CarTpye*) { return true; });
}
