/*
 * Maps names to the scenes' factory functions through one table, which both methods walk from the
 * start. A scene added to the table can be created and is listed without other changes.
 */
#include "testscenes/TestSceneCatalogue.h"

#include "testscenes/HelloWorld.h"
#include "testscenes/HelloWorld2.h"
#include "testscenes/LabelTest.h"
#include "testscenes/SpineTestA.h"
#include "testscenes/SpineTestB.h"
#include "testscenes/SpineTestC.h"
#include "testscenes/SpineTestD.h"
#include "testscenes/SpineTestE.h"

namespace {

struct Entry {
  const char* name;
  // Holds a function, not a scene, so nothing is built until its name is asked for.
  engine::Scene* (*createScene)();
};
const Entry kScenes[] = {
    {"HelloWorld", &HelloWorld::createScene},   {"LabelTest", &LabelTest::createScene},
    {"HelloWorld2", &HelloWorld2::createScene}, {"SpineTestA", &SpineTestA::createScene},
    {"SpineTestB", &SpineTestB::createScene},   {"SpineTestC", &SpineTestC::createScene},
    {"SpineTestD", &SpineTestD::createScene},   {"SpineTestE", &SpineTestE::createScene},
};

}  // namespace

engine::Scene* TestSceneCatalogue::createScene(const std::string& name) {
  // Compares the text exactly, including case: "labeltest" finds nothing.
  for (const Entry& e : kScenes)
    if (name == e.name) return e.createScene();
  return nullptr;
}

std::vector<std::string> TestSceneCatalogue::names() {
  std::vector<std::string> out;
  for (const Entry& e : kScenes) out.push_back(e.name);
  return out;
}
