#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/BrandMark.h"
#include "editor/CachedLayer.h"
#include "editor/InsetWell.h"
#include "lookandfeel/BarComboLookAndFeel.h"
#include "lookandfeel/GraphiteKnobLookAndFeel.h"
#include "lookandfeel/ImageToolkit.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

class TarnelProcessor;

// The faceplate: one component of fixed design size that draws the whole visible surface of the
// editor and holds the interactive children in its design coordinates. The children paint
// nothing (but the trim fader); the faceplate paints their appearance, region by region, and
// skips every region the clip misses, so the refresh timer's small repaints stay cheap.
//
// Painting is split by section over TarnelPanel*.cpp files; the painters are declared below in
// the same sections. The editor's timer, readout and preset code write the state members; paint
// and its painters only read them.
class TarnelPanel : public juce::Component
{
public:
    static constexpr int designWidth = 495;
    static constexpr int designHeight = 457;

    // The faceplate's lower row is drawn moved up by this much.
    static constexpr float lowerRowShift = -6.0f;

    explicit TarnelPanel (TarnelProcessor& processor);
    ~TarnelPanel() override;

    void paint (juce::Graphics& g) override;

    // A fold of everything the static parts of the faceplate show: parameter values, preset
    // name, menu state, readout parameter, ducking indicator, groove duration text and each
    // child's visibility, hover and press. Unchanged means only the live regions need painting.
    std::uint64_t getStateHash() const;

    // The rectangles the refresh timer repaints while nothing static changed, in design
    // coordinates: the display, the platter, the duration ring's text, the ghost window, the two
    // meters and the band ladder.
    static const std::array<juce::Rectangle<int>, 7>& getLiveRegions();

    // The record platter at (337, 246): its disc images and the two layers around the turning disc.
    struct RecordPlatter
    {
        juce::Image surfaceImage;
        juce::Image lightingImage;
        float ringRadius = 70.0f;
        juce::Image ringImage;
        CachedLayer baseLayer;
        CachedLayer overlayLayer;
    };

    // Per channel c, meter[4 c + meterLevel] and so on; levels are linear amplitudes, times in seconds.
    static constexpr int meterLevel = 0, meterHeld = 1, meterHoldTime = 2, meterClipTime = 3, meterValuesPerChannel = 4;
    using MeterState = std::array<float, 8>;

    // What the header waveform sketches; raw parameter values but for the shown groove position.
    struct SaturationCurveInputs
    {
        float drive = 0.0f, shape = 0.0f, bias = 0.0f, tone = 0.0f, air = 0.0f, character = 0.0f;
        float position = 0.0f, cutter = 0.0f, mix = 0.0f;
        bool bypassed = false;
    };

    //==============================================================================================
    // Frame: construction, paint order, region test (TarnelPanel.cpp)

    // The brand mark built from a logo SVG document, a gem sheet and the panel texture; null
    // when the document does not parse.
    static std::unique_ptr<BrandMark> makeBrandMark (const void* svgData, size_t svgSize, const juce::Image& gemSheet,
                                                     const juce::Image& texture);

    // True when `area`, in the current coordinates of g, grown to whole units and by 2 more on
    // every side, meets the clip.
    static bool isAreaDirty (juce::Graphics& g, juce::Rectangle<float> area);
    // That grown rectangle: also the clip each region's painter runs under.
    static juce::Rectangle<int> getGrownArea (juce::Rectangle<float> area) noexcept;

    // Whether the mouse button is down on the first child titled `title`.
    bool isChildPressed (const juce::String& title) const;

    // The raw value of a parameter, 0 when the state has no parameter of that id.
    float rawValue (const char* parameterId) const;

    // The panel texture and the static knob bodies under the small knobs and the DRIVE knob,
    // rendered once per physical scale and size and drawn as one image.
    void drawBackgroundCache (juce::Graphics& g);

    //==============================================================================================
    // Knob row, labels and drawing helpers (TarnelPanelHelpers.cpp)

    void drawSectionText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                          juce::Colour colour, juce::Justification justification);
    void drawKnobLabel (juce::Graphics& g, const juce::String& text, float centreX, float top, float width);
    const juce::Path& getTextPath (const juce::String& text, juce::Rectangle<float> area, float height);
    void drawGlowPath (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height, juce::Colour colour);
    void drawGlowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, bool lit,
                       juce::Justification justification, const juce::Font& font, juce::Colour litColour, juce::Colour unlitColour);
    static void drawGlowStroke (juce::Graphics& g, const juce::Path& outline, juce::Colour litColour, float width, float alpha);
    void strokeGlowPath (juce::Graphics& g, const juce::Path& path);

    // The text a small knob shows for the raw value v; `label` names the knob, or, when empty,
    // `parameterId` does (the ducking knobs). `cycleModel` picks the radius in per cent.
    static juce::String getKnobValueText (const juce::String& label, const juce::String& parameterId, float v, bool cycleModel);

    void drawKnob (juce::Graphics& g, juce::Rectangle<int> bounds, juce::String& valueText, float fallbackPosition,
                   const juce::String& label, bool useBlueLook, const juce::String& parameterId = {});
    void drawStaticKnob (juce::Graphics& g, juce::Point<float> centre, float size, bool useProfile2);
    static void drawShapeLayer (juce::Graphics& g, const skin::ShapeLayer& layer);
    void drawSectionTitle (juce::Graphics& g, const juce::String& title, float x, float y, bool lit);
    void drawChoiceBox (juce::Graphics& g, float x, float y, float width, const juce::String& text);
    void drawSourceSwitch (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::Drawable* track,
                           const juce::Drawable* thumb, const juce::Image& knobImage, float position, bool internal,
                           const juce::String& leftText, const juce::String& rightText, const juce::Font& font,
                           juce::Colour litColour, juce::Colour unlitColour);
    static void drawBrandEngraving (const juce::Path& linkOutline, const juce::Path& makerOutline, juce::Graphics& g,
                                    juce::Rectangle<float> target, float xOffset);

    //==============================================================================================
    // Faceplate controls: titles, dividers, footer, drive knob, sliders, switches (TarnelPanelControls.cpp)

    void drawSectionTitles (juce::Graphics& g);
    void drawGhostDivider (juce::Graphics& g);
    void drawRightDivider (juce::Graphics& g);
    void drawMiddleDivider (juce::Graphics& g);
    void drawFooter (juce::Graphics& g);
    void drawDriveKnob (juce::Graphics& g);
    void drawShapeSlider (juce::Graphics& g);
    void drawDeltaSwitch (juce::Graphics& g);
    void drawSidechainSwitch (juce::Graphics& g);
    void drawDuckKnob (juce::Graphics& g, int which);
    void drawGhostTime (juce::Graphics& g);
    void drawMemoryFader (juce::Graphics& g);
    void drawMeterRegion (juce::Graphics& g, bool input);

    // The frame of the large knob for an angle in radians, 0 to 240, ties to even.
    static int getKnobFrameIndex (double angle) noexcept;

    //==============================================================================================
    // Cached-layer painters shared by several sections (TarnelPanelLayers.cpp)

    // Housing, scale and unlit cells of one meter, around the column centre x0.
    void drawMeterBackground (juce::Graphics& g, float x0, juce::Rectangle<float> scaleBox, bool scaleOnRight);
    // The glass over a recessed window: a sheen, the recess shadow and the rim.
    void drawSectionPlate (juce::Graphics& g, juce::Rectangle<float> box);
    // The lit ring and the dark disc under the turning platter.
    void drawPlatterBase (juce::Graphics& g, juce::Point<float> centre);

    //==============================================================================================
    // Header and display (TarnelPanelHeader.cpp)

    void drawHeader (juce::Graphics& g);
    void drawDisplay (juce::Graphics& g);

    //==============================================================================================
    // Record and groove display (TarnelPanelRecord.cpp)

    // The groove's transport as the display shows it, in the order the tests for it run:
    // bypass first, then not engaged, then the original model at the label.
    enum TransportState
    {
        transportIdle = 0,
        transportRunning = 1,
        transportPaused = 2,
        transportAtLabel = 3,
        transportBypassed = 4
    };

    float getGroovePosition() const;
    int getDurationCode() const;
    juce::String grooveReadoutText() const;
    int getTransportState() const;
    void drawRecord (juce::Graphics& g);
    void drawPlatter (juce::Graphics& g, juce::Point<float> centre, bool pressed, double angle);
    void drawPlatterOverlay (juce::Graphics& g, juce::Point<float> centre, bool pressed);
    void drawDurationRing (juce::Graphics& g);
    void drawDurationTrack (juce::Graphics& g, juce::Point<float> centre, float radius, float start, float end, int steps, int index);
    void drawDurationLabel (juce::Graphics& g, const juce::String& text);

    //==============================================================================================
    // Ghost display, header curve and recessed panels (TarnelPanelGhost.cpp)

    void drawGhostSection (juce::Graphics& g);
    void drawDisplayFrame (juce::Graphics& g, juce::Rectangle<float> area);
    void drawTick (juce::Graphics& g, float x, float height, juce::Colour colour);
    void drawSaturationCurve (juce::Graphics& g, const SaturationCurveInputs& inputs);
    // The curve through the sketch's points for these inputs, in design coordinates.
    static juce::Path makeSaturationCurve (const SaturationCurveInputs& inputs);
    void drawHeaderPlate (juce::Graphics& g);
    void drawDarkSection (juce::Graphics& g, juce::Rectangle<float> area);
    void drawRecessShadow (juce::Graphics& g, juce::Rectangle<float> area, float corner, float depth);
    void drawRecessRim (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour tint);
    void drawRimHighlight (juce::Graphics& g, juce::Rectangle<float> insetArea, float corner, float alpha, float width);

    //==============================================================================================
    // Level meters and band ladder (TarnelPanelMeters.cpp)

    // pass 0 draws the unlit cells only, 1 the live cells, marks and lamp only, any other both.
    void drawLevelMeter (juce::Graphics& g, juce::Rectangle<float> area, const MeterState& meter, juce::Colour colour, int pass);
    void drawMeterScale (juce::Graphics& g, juce::Rectangle<float> area, bool scaleOnRight, const juce::Font& font);
    void drawLedLadder (juce::Graphics& g);
    void drawLedGrid (juce::Graphics& g);

    //==============================================================================================
    // Members, in construction order.

    juce::Colour accentColour { 0xffa97cf0 };
    juce::Colour labelColour { 0xff979d9f };
    juce::Colour valueColour { 0xffe0e4e4 };

    // Draws all small knobs but the output gain; its typefaces are the faces of the faceplate's texts.
    skin::GraphiteKnobLookAndFeel knobLook;
    skin::GraphiteKnobLookAndFeel blueKnobLook;
    // Never shown: the knob painter hands it to the look-and-feel, which asks it for the text below.
    juce::Slider proxySlider;
    juce::String knobValueText;

    juce::Image backgroundTexture;
    juce::Image faderCapImage;
    juce::Image backgroundCache;
    float backgroundCacheScale = 0.0f;
    skin::ShapeLayer footerLayer;
    std::unique_ptr<BrandMark> brandMark;
    juce::Path footerPath;
    juce::Path engagePath;

    RecordPlatter platter;
    double rotationAngle = 0.0;
    float rotationSpeed = 0.0f;
    float engageFade = 0.0f;
    double elapsedSeconds = 0.0;
    bool audioRunning = false;

    juce::Path undoIconPath;
    juce::Path saveIconPath;
    quarn::BarComboLookAndFeel presetBarLook;
    juce::ComboBox proxyComboBox;
    std::array<juce::Path, 3> sectionTitlePaths;
    juce::Image switchObjectImage;
    std::unique_ptr<juce::Drawable> switchTrack;
    std::unique_ptr<juce::Drawable> switchThumb;

    bool presetMenuOpen = false;
    bool cutEngaged = true;
    bool deltaOn = true;
    TarnelProcessor& processor;
    juce::String displayedPresetName { "INIT" };
    juce::String readoutText;
    juce::String readoutParameterId;
    MeterState inputMeter {};
    MeterState outputMeter {};
    float airValue = 0.35f;
    std::array<float, 6> bandLevels {};

    CachedLayer headerPlateLayer;
    CachedLayer ledGridLayer;
    CachedLayer displayFrameLayer;
    CachedLayer sectionPlateLayer;
    CachedLayer inputMeterLayer;
    CachedLayer outputMeterLayer;
    CachedLayer durationTrackLayer;
    CachedLayer durationLabelLayer;

    // The header curve's stroked outlines, one a pass, as JUCE's strokePath makes them at the
    // physical pixel scale; made again only when an input or the scale changes.
    struct CurveOutlines
    {
        std::array<std::uint32_t, 10> inputBits {};
        float scale = 0.0f;
        bool valid = false;
        std::array<juce::Path, 4> passes;
    };
    CurveOutlines curveOutlines;

    // Text outlines by text, box and height; emptied when it grows past textPathCacheLimit entries.
    static constexpr size_t textPathCacheLimit = 256;
    std::map<juce::String, juce::Path> textPathCache;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnelPanel)
};
