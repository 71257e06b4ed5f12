// The plug-in's editor as a host sees it through the VST3 view of the built bundle.
#include "HostFixture.h"

namespace
{
struct EditorViewOnScreen : HostFixture
{
    std::unique_ptr<juce::AudioProcessorEditor> view;

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "no display (test.sh runs the suite under Xvfb)";
        HostFixture::SetUp();
        view.reset (host.plugin().createEditorIfNeeded());
        ASSERT_NE (view, nullptr);
    }

    void TearDown() override
    {
        // Deleted right after its last resize, while the embedding's resize message may still be
        // queued: the test host's embedding must not run it on itself once it is gone.
        view.reset();
        pump (20);
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
};
} // namespace

TEST_F (EditorViewOnScreen, OpensAtItsDefaultSize)
{
    pump (20);
    EXPECT_EQ (view->getWidth(), 594);
    EXPECT_EQ (view->getHeight(), 548);
}

TEST_F (EditorViewOnScreen, HostResizeKeepsTheLimitsAndTheAspect)
{
    // The host's window is on screen: only then does it ask the view to constrain a new size.
    view->addToDesktop (0);
    view->setVisible (true);
    pump (50);

    struct Request
    {
        int w, h;
    };
    for (const auto r : { Request { 990, 914 }, Request { 800, 800 }, Request { 1100, 600 }, Request { 3000, 3000 },
                          Request { 200, 150 }, Request { 1188, 1097 } })
    {
        SCOPED_TRACE (juce::String (r.w) + "x" + juce::String (r.h));
        view->setSize (r.w, r.h);
        pump (20);
        const int w = view->getWidth(), h = view->getHeight();
        EXPECT_GE (w, 594);
        EXPECT_LE (w, 1188);
        EXPECT_GE (h, 548);
        EXPECT_LE (h, 1097);
        EXPECT_NEAR ((double) w / (495.0 / 457.0), (double) h, 1.0);
    }

    // A size that already fits is kept as it is.
    view->setSize (990, 914);
    pump (20);
    EXPECT_EQ (view->getWidth(), 990);
    EXPECT_EQ (view->getHeight(), 914);
}
