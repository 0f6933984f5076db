// HeadlessTest: a fixture with the headless backend, a fresh director and a running scene, so tests can
// build nodes, deliver touches and step exact frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/backend/Backend.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace testsupport {

class HeadlessTest : public ::testing::Test {
public:
    // The same outside a test: the backend, the resources, a fresh director running an empty scene (returned).
    static ferry::Scene* startEngine();
    static void stopEngine();
    // Releases the cached pictures and the backend, as the end of the test program does; for work done
    // outside any test (the listing of the tests), which the end of the program never sees.
    static void releaseEngine();

protected:
    void SetUp() override;
    void TearDown() override;
    void step(int frames = 1);
    void stepSeconds(double seconds);
    void tap(float x, float y);
    void press(ferry::Node* node);          // a tap at the centre of the node, as a finger gives it
    void press(const std::string& name);    // as the runner's `press NAME`: the visible node of that name
    ferry::Scene* scene = nullptr;
};

// A scratch folder under the system temp directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_path; }
private:
    std::string m_path;
};

}  // namespace testsupport
