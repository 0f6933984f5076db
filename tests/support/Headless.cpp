/*
 * Drives the engine frame by frame on a headless backend, which startEngine creates when there is
 * none and stopEngine leaves in place, so that later tests reuse it. Touches go to the director's
 * event dispatcher, and both forms of press end in tap. releaseEngine is the full shutdown, after
 * which startEngine builds a new backend.
 */
#include "tests/support/Headless.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/LevelTable.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/Runner.h"

namespace testsupport {
namespace {
// Cached pictures hold backend textures: release them while the backend still exists.
class EngineEnvironment : public ::testing::Environment {
public:
    void TearDown() override { HeadlessTest::releaseEngine(); }
};
// The variable exists for its initialiser, which registers the environment before the tests run.
// GoogleTest takes ownership and deletes it.
const auto* g_environment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
}  // namespace

ferry::Scene* HeadlessTest::startEngine() {
    if (!ferry::backend()) ferry::setBackend(ferry::createHeadlessBackend({}));
    ferry::FileUtils::getInstance()->setResourceRoot(BRINMOOR_RESOURCE_DIR);
    installNavigation();
    ferry::Scene* running = ferry::Scene::create();
    ferry::Director::getInstance()->runWithScene(running);
    return running;
}

void HeadlessTest::stopEngine() { ferry::Director::reset(); }

void HeadlessTest::releaseEngine() {
    // The director goes first, then the caches, and the backend last, since both may still hold
    // resources made by it.
    ferry::Director::reset();
    ferry::releaseEngineCaches();
    ferry::setBackend(nullptr);
}

void HeadlessTest::SetUp() { scene = startEngine(); }

void HeadlessTest::TearDown() { stopEngine(); }

void HeadlessTest::step(int frames) {
    for (int i = 0; i < frames; ++i) ferry::Director::getInstance()->stepFrame();
}

// Rounds to the nearest frame: 0.01 s is 0.6 of a frame and steps one, while 0.008 s is 0.48 and
// steps none.
void HeadlessTest::stepSeconds(double seconds) { step(int(std::lround(seconds * 60))); }

void HeadlessTest::tap(float x, float y) {
    auto* ed = ferry::Director::getInstance()->getEventDispatcher();
    ed->touchBegan(0, {x, y});
    ed->touchEnded(0, {x, y});
}

void HeadlessTest::press(ferry::Node* node) {
    ASSERT_NE(node, nullptr);
    // A failed assertion returns from press, so no touch is sent to a node without a width.
    ASSERT_GT(node->getContentSize().width, 0) << node->getName() << " has no touch area";
    const ferry::Size& size = node->getContentSize();
    // The centre is taken in the node's own space and then converted, so the transforms of its
    // parents count.
    ferry::Vec2 at = node->convertToWorldSpace(ferry::Vec2(size.width / 2, size.height / 2));
    tap(at.x, at.y);
}

void HeadlessTest::press(const std::string& name) {
    ferry::Node* node = ferry::findVisibleNodeByName(ferry::Director::getInstance()->getRunningScene(), name);
    ASSERT_NE(node, nullptr) << "no visible " << name;
    press(node);
}

TempDir::TempDir() {
    // mkdtemp writes the folder's name over the X characters, so it needs a writable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "brinmoor-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    m_path = made ? made : tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form doesn't throw on a file system error, which would end the program from a
    // destructor.
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace testsupport
