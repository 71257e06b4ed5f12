// The whole editor as a user first sees it: opened by the project's host from the built bundle,
// read back from the screen at its default size and at twice the design size, then closed.
#include "HostFixture.h"
#include "support/ScreenCapture.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{
// Every region the faceplate paints, in design units as they appear on screen (the lower row but
// its two dividers is drawn 6 units higher than its rectangles).
struct Region
{
    const char* name;
    juce::Rectangle<float> box;
};

const Region regions[] = {
    { "header", { 0, 0, 495, 46 } },
    { "display", { 8, 46, 479, 114 } },
    { "section titles", { 0, 165, 495, 24 } },
    { "ghost divider", { 0, 336, 495, 28 } },
    { "right divider", { 304, 348, 8, 88 } },
    { "middle divider", { 243, 370, 8, 54 } },
    { "footer", { 190, 432, 115, 25 } },
    { "drive", { 4, 168, 156, 144 } },
    { "mix", { 140, 262, 77, 72 } },
    { "bias", { 128, 163, 77, 72 } },
    { "tone", { 179, 183, 77, 72 } },
    { "character", { 180, 241, 97, 72 } },
    { "shape", { 4, 298, 156, 36 } },
    { "delta", { 146, 246, 49, 30 } },
    { "record", { 268, 178, 186, 136 } },
    { "radius", { 392, 157, 79, 72 } },
    { "damping", { 420, 205, 77, 77 } },
    { "sidechain", { 274, 300, 96, 38 } },
    { "duck", { 350, 274, 68, 66 } },
    { "attack", { 389, 274, 68, 66 } },
    { "release", { 428, 274, 67, 66 } },
    { "ghost section", { 14, 365, 92, 39 } },
    { "rotation", { 12, 399, 96, 36 } },
    { "memory", { 110, 366, 64, 68 } },
    { "ghost dB", { 160, 361, 82, 72 } },
    { "ladder", { 285, 369, 24, 49 } },
    { "air", { 231, 374, 52, 60 } },
    { "input meter", { 336, 357, 33, 78 } },
    { "output meter", { 447, 357, 33, 78 } },
    { "gain", { 372, 361, 77, 72 } },
    { "input trim", { 316, 349, 25, 84 } },
};

int luminance (juce::Colour c) { return (2 * c.getRed() + 5 * c.getGreen() + c.getBlue()) / 8; }

struct EditorPaintOnScreen : HostFixture
{
    std::unique_ptr<juce::AudioProcessorEditor> view;

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "no display (test.sh runs the suite under Xvfb)";
        HostFixture::SetUp();
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    void open()
    {
        view.reset (host.plugin().createEditorIfNeeded());
        ASSERT_NE (view, nullptr);
        view->addToDesktop (0);
        view->setVisible (true);
        pump (400);
    }

    // Audio running through a session's setting, as a user sees it: the output display, the
    // meters and (with some air) the band ladder show it.
    void play()
    {
        host.setNormalised (param ("air"), 0.5f);
        ASSERT_TRUE (host.prepare (48000.0, 512));
        juce::Random random (7);
        juce::AudioBuffer<float> buffer (2, 512);
        for (int block = 0; block < 12; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
            host.processBlock (buffer);
            pump (16);
        }
    }

    juce::Image capture()
    {
        auto* peer = view->getPeer();
        if (peer == nullptr)
            return {};
        play();
        pump (50);
        return screen::captureWindow ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());
    }

    // The faceplate's bare panel, read where no region lies: a strip left of the display.
    static std::pair<int, int> backdropRange (const juce::Image& image, float scale)
    {
        int lo = 255, hi = 0;
        for (int y = juce::roundToInt (50 * scale); y < juce::roundToInt (158 * scale); ++y)
            for (int x = 0; x < juce::roundToInt (6 * scale); ++x)
            {
                const int l = luminance (image.getPixelAt (x, y));
                lo = std::min (lo, l);
                hi = std::max (hi, l);
            }
        return { lo, hi };
    }

    // Pixels of a region whose brightness lies outside the bare panel's. The regions overlap at
    // their edges, so only the middle three fifths of each one count.
    static int inkPixels (const juce::Image& image, juce::Rectangle<float> box, float scale, std::pair<int, int> backdrop)
    {
        const auto core = box.reduced (box.getWidth() * 0.2f, box.getHeight() * 0.2f);
        const auto area = (core * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const int l = luminance (image.getPixelAt (x, y));
                if (l > backdrop.second + 5 || l < backdrop.first - 5)
                    ++count;
            }
        return count;
    }

    void expectFullyPainted (const juce::Image& image, float scale)
    {
        ASSERT_TRUE (image.isValid());

        // Nothing of the window is left unpainted: the server shows black where no one drew. The
        // recessed windows' top rims are drawn black on near black and can round to black too, but
        // only as lines a few pixels high; what no one drew is black over a whole area, so a pixel
        // counts only when everything within two pixels of it is black as well.
        const auto isBlack = [&image] (int x, int y) { return (image.getPixelAt (x, y).getARGB() & 0xffffffu) == 0; };
        const auto unpainted = [&] (int x, int y)
        {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                {
                    const int px = juce::jlimit (0, image.getWidth() - 1, x + dx), py = juce::jlimit (0, image.getHeight() - 1, y + dy);
                    if (! isBlack (px, py))
                        return false;
                }
            return true;
        };
        int black = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (isBlack (x, y) && unpainted (x, y))
                    ++black;
        EXPECT_LT (black, image.getWidth() * image.getHeight() / 1000);

        const auto backdrop = backdropRange (image, scale);
        EXPECT_LT (backdrop.second - backdrop.first, 40) << "the panel behind the regions is not a plain texture";
        for (const auto& region : regions)
            EXPECT_GT (inkPixels (image, region.box, scale, backdrop), 0) << region.name << " is blank";
    }

    static void keep (const juce::Image& image, const juce::String& name)
    {
        if (! image.isValid())
            return;
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
        ADD_FAILURE() << "kept the screen image as " << file.getFullPathName();
    }
};
} // namespace

TEST_F (EditorPaintOnScreen, OpensFullyPaintedAtTheDefaultSizeAndAtTwiceTheDesignSize)
{
    ASSERT_NO_FATAL_FAILURE (open());

    struct Size
    {
        int w, h;
    };
    for (const auto size : { Size { 594, 548 }, Size { 990, 914 } })
    {
        SCOPED_TRACE (juce::String (size.w) + "x" + juce::String (size.h));
        view->setSize (size.w, size.h);
        pump (100);
        ASSERT_EQ (view->getWidth(), size.w);
        const auto window = capture();
        ASSERT_TRUE (window.isValid());
        // The host's window may round the view's size up by a pixel.
        ASSERT_NEAR (window.getWidth(), size.w, 1);
        ASSERT_NEAR (window.getHeight(), size.h, 1);
        const auto image = window.getClippedImage ({ 0, 0, size.w, size.h }).createCopy();

        const float scale = (float) size.w / 495.0f;
        expectFullyPainted (image, scale);
        if (::testing::Test::HasFailure())
            keep (image, "tarnel-editor-" + juce::String (size.w));
    }
}

TEST_F (EditorPaintOnScreen, ClosingLeavesNoWindowBehind)
{
    // Other test programs may open and close windows on the same display meanwhile: only the
    // windows of this program's connections count, the host's and the module's, known once the
    // editor is on screen.
    using Windows = std::set<unsigned long>;
    std::set<unsigned long> clients;
    const auto own = [&clients] (const std::vector<unsigned long>& v)
    {
        Windows out;
        for (auto w : v)
            if (clients.count (screen::clientOf (w)) != 0)
                out.insert (w);
        return out;
    };

    const auto drawableBefore = screen::drawableWindows();
    ASSERT_NO_FATAL_FAILURE (open());
    ASSERT_NE (view->getPeer(), nullptr);
    const auto top = (unsigned long) (juce::pointer_sized_uint) view->getPeer()->getNativeHandle();
    clients.insert (screen::clientOf (top));
    const auto embedded = screen::windowsBelow (top);
    for (auto w : embedded)
        clients.insert (screen::clientOf (w));
    // The plug-in's own window lies inside the host's, made by the module's connection.
    EXPECT_GE (clients.size(), 2u);
    EXPECT_GT (own (screen::drawableWindows()).size(), own (drawableBefore).size());

    view.reset();
    pump (300);
    EXPECT_EQ (own (screen::drawableWindows()), own (drawableBefore));
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);

    // The framework in the module keeps a hidden message window while it is loaded; a second
    // opening and closing adds nothing to what the first left.
    const auto afterFirst = own (screen::allWindows());
    ASSERT_NO_FATAL_FAILURE (open());
    view.reset();
    pump (300);
    EXPECT_EQ (own (screen::allWindows()), afterFirst);
}
