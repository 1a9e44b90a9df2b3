// The default bindings and the four mouse-button presets built from them.
#include "lvlib/bindings/input_binding_manager.h"

#include <vector>

namespace {

// One default: buttons, wheel direction and axis, modifiers, key code, or a basic action.
struct DefaultRow {
  // Domain in which the row is stored. Rows of the basic domain also enter the basic index through
  // AddBinding, which makes them reachable from other domains.
  LV2InputDomain domain;
  // Key name of the action, turned into its value by LV2InputActionForKeyName each time the
  // defaults are added. Several rows may name one action to give it several inputs, as the two
  // rows of basicZoomInKey do.
  const char* action;
  // Bit set of mouse buttons held together, 0 for wheel and key rows. The preset constants below
  // use 1 for left, 2 for middle and 4 for right.
  uint32_t buttons;
  // 0 when the wheel is not involved. In this table directions 1 and 2 go with axis 2, and
  // directions 3 and 4 with axis 1; a new wheel row needs a matching pair.
  int32_t wheelDirection;
  int32_t wheelAxis;
  // Bit set that must match the input exactly: 1 is Shift, 2 Alt and 4 Control, as the preset
  // constants show. The tab rows of the view windows use 5 for Shift with Control and 4 for
  // Control alone.
  uint32_t modifiers;
  uint32_t key;
  const char* basicAction;  // null for a binding of its own input
};

// In the order they are added; no two rows are one binding.
const DefaultRow kDefaultRows[] = {
    // domainBasicKey
    {kLV2BasicDomain, "basicDefaultClickKey", 1, 0, 0, 0, 0, nullptr},
    {kLV2BasicDomain, "basicAddToSelectionClickKey", 1, 0, 0, 1, 0, nullptr},
    {kLV2BasicDomain, "basicContextClickKey", 4, 0, 0, 0, 0, nullptr},
    {kLV2BasicDomain, "basicZoomKey", 1, 0, 0, 3, 0, nullptr},
    {kLV2BasicDomain, "basicZoomKey", 2, 0, 0, 2, 0, nullptr},
    {kLV2BasicDomain, "basicZoomInKey", 0, 2, 2, 0, 0, nullptr},
    {kLV2BasicDomain, "basicZoomInKey", 0, 0, 0, 0, 0x1000C, nullptr},
    {kLV2BasicDomain, "basicZoomOutKey", 0, 1, 2, 0, 0, nullptr},
    {kLV2BasicDomain, "basicZoomOutKey", 0, 0, 0, 0, 0x1000D, nullptr},
    {kLV2BasicDomain, "basicPanKey", 1, 0, 0, 2, 0, nullptr},
    {kLV2BasicDomain, "basicPanLeftKey", 0, 3, 1, 0, 0, nullptr},
    {kLV2BasicDomain, "basicPanLeftKey", 0, 0, 0, 1, 0x10001, nullptr},
    {kLV2BasicDomain, "basicPanRightKey", 0, 4, 1, 0, 0, nullptr},
    {kLV2BasicDomain, "basicPanRightKey", 0, 0, 0, 1, 0x10002, nullptr},
    {kLV2BasicDomain, "basicPanUpKey", 0, 0, 0, 1, 0xFFFF, nullptr},
    {kLV2BasicDomain, "basicPanDownKey", 0, 0, 0, 1, 0x10000, nullptr},
    {kLV2BasicDomain, "basicCancelKey", 0, 0, 0, 0, 0x10006, nullptr},
    {kLV2BasicDomain, "basicDeleteKey", 0, 0, 0, 0, 0x10008, nullptr},
    {kLV2BasicDomain, "basicFitView", 0, 0, 0, 0, 0x10029, nullptr},
    // domainNetworkViewKey
    {kLV2NetworkViewDomain, "networkViewDefaultClick", 0, 0, 0, 0, 0, "basicDefaultClickKey"},
    {kLV2NetworkViewDomain, "networkViewAddToSelectionClick", 0, 0, 0, 0, 0,
     "basicAddToSelectionClickKey"},
    {kLV2NetworkViewDomain, "networkViewContextClickKey", 0, 0, 0, 0, 0, "basicContextClickKey"},
    {kLV2NetworkViewDomain, "networkViewScrollKey", 0, 0, 0, 0, 0, "basicPanKey"},
    {kLV2NetworkViewDomain, "networkViewZoomKey", 0, 0, 0, 0, 0, "basicZoomKey"},
    {kLV2NetworkViewDomain, "networkViewZoomOutKey", 0, 0, 0, 0, 0, "basicZoomOutKey"},
    {kLV2NetworkViewDomain, "networkViewZoomInKey", 0, 0, 0, 0, 0, "basicZoomInKey"},
    {kLV2NetworkViewDomain, "networkViewWindowedZoomKey", 0, 0, 0, 0, 0, "basicWindowedZoomKey"},
    {kLV2NetworkViewDomain, "networkViewAutofitKey", 0, 0, 0, 0, 0, "basicFitView"},
    {kLV2NetworkViewDomain, "networkViewNodeEnableToggleKey", 0, 0, 0, 0, 0x10027, nullptr},
    {kLV2NetworkViewDomain, "networkViewNodeDeleteKey", 0, 0, 0, 0, 0, "basicDeleteKey"},
    {kLV2NetworkViewDomain, "networkViewNodePaletteQuickInsert", 0, 0, 0, 0, 0x10031, nullptr},
    {kLV2NetworkViewDomain, "networkViewNodePaletteQuickInsert", 0, 0, 0, 0, 0x10003, nullptr},
    {kLV2NetworkViewDomain, "networkViewNodePaletteQuickInsertFavourites", 0, 0, 0, 1, 0x10031,
     nullptr},
    // domain3DPreviewKey
    {kLV2PreviewDomain, "3DPreviewDefaultClick", 0, 0, 0, 0, 0, "basicDefaultClickKey"},
    {kLV2PreviewDomain, "3DPreviewAddToSelectionClick", 0, 0, 0, 0, 0,
     "basicAddToSelectionClickKey"},
    {kLV2PreviewDomain, "3DPreviewContextClickKey", 0, 0, 0, 0, 0, "basicContextClickKey"},
    {kLV2PreviewDomain, "3DPreviewRotateOrbitKey", 2, 0, 0, 0, 0, nullptr},
    {kLV2PreviewDomain, "3DPreviewTranslateKey", 4, 0, 0, 2, 0, nullptr},
    {kLV2PreviewDomain, "3DPreviewZoomKey", 0, 0, 0, 0, 0, "basicZoomKey"},
    {kLV2PreviewDomain, "3DPreviewZoomOutKey", 0, 0, 0, 0, 0, "basicZoomOutKey"},
    {kLV2PreviewDomain, "3DPreviewZoomInKey", 0, 0, 0, 0, 0, "basicZoomInKey"},
    {kLV2PreviewDomain, "3DPreviewDeleteKey", 0, 0, 0, 0, 0, "basicDeleteKey"},
    {kLV2PreviewDomain, "3DPreviewRestoreInstanceKey", 0, 0, 0, 1, 0x10008, nullptr},
    {kLV2PreviewDomain, "3DPreviewResetInstanceTransformKey", 0, 0, 0, 1, 0x10035, nullptr},
    {kLV2PreviewDomain, "3DPreviewPauseToggleKey", 0, 0, 0, 0, 0x10033, nullptr},
    {kLV2PreviewDomain, "3DPreviewToggleRayTracedMode", 0, 0, 0, 0, 0x10035, nullptr},
    {kLV2PreviewDomain, "3DPreviewFitSubject", 0, 0, 0, 0, 0x10036, nullptr},
    {kLV2PreviewDomain, "3DPreviewIncreaseExposureKey", 0, 0, 0, 0, 0x10013, nullptr},
    {kLV2PreviewDomain, "3DPreviewIncreaseExposureKey", 0, 0, 0, 0, 0x1000C, nullptr},
    {kLV2PreviewDomain, "3DPreviewDecreaseExposureKey", 0, 0, 0, 0, 0x10014, nullptr},
    {kLV2PreviewDomain, "3DPreviewDecreaseExposureKey", 0, 0, 0, 0, 0x1000D, nullptr},
    {kLV2PreviewDomain, "3DPreviewIncreaseNearClipKey", 0, 0, 0, 0, 0x1000B, nullptr},
    {kLV2PreviewDomain, "3DPreviewDecreaseNearClipKey", 0, 0, 0, 0, 0x1000A, nullptr},
    {kLV2PreviewDomain, "3DPreviewToggleFocusPointMode", 0, 0, 0, 1, 0x10029, nullptr},
    {kLV2PreviewDomain, "3DPreviewCentreOnFocusPoint", 0, 0, 0, 0, 0x10029, nullptr},
    {kLV2PreviewDomain, "3DPreviewToggleLookAtMode", 0, 0, 0, 1, 0x1002F, nullptr},
    {kLV2PreviewDomain, "3DPreviewToggleAutoExposure", 0, 0, 0, 0, 0x10024, nullptr},
    {kLV2PreviewDomain, "3DPreviewCancel", 0, 0, 0, 0, 0, "basicCancelKey"},
    {kLV2PreviewDomain, "3DPreviewOpenParamView", 0, 0, 0, 2, 0x10004, nullptr},
    {kLV2PreviewDomain, "3DPreviewSwitchTransformMode", 0, 0, 0, 0, 0x10037, nullptr},
    {kLV2PreviewDomain, "3DPreviewDropToTerrain", 0, 0, 0, 0, 0x10027, nullptr},
    {kLV2PreviewDomain, "3DPreviewShowDropPoint", 0, 0, 0, 1, 0x10027, nullptr},
    {kLV2PreviewDomain, "3DPreviewToggleCompass", 0, 0, 0, 0, 0x10026, nullptr},
    {kLV2PreviewDomain, "3DPreviewAdvanceCompassDisplayMode", 0, 0, 0, 1, 0x10026, nullptr},
    {kLV2PreviewDomain, "3DPreviewToggleMeasureMode", 0, 0, 0, 0, 0x10030, nullptr},
    {kLV2PreviewDomain, "3DPreviewCopyViewToRenderCamera", 0, 0, 0, 0, 0x10004, nullptr},
    {kLV2PreviewDomain, "3DPreviewToggleThirdsLines", 0, 0, 0, 0, 0x10040, nullptr},
    {kLV2PreviewDomain, "3DPreviewToggleElapsedFrameTime", 0, 0, 0, 0, 0x10028, nullptr},
    {kLV2PreviewDomain, "3DPreviewToggleDOFHelper", 0, 0, 0, 0, 0x1002F, nullptr},
    {kLV2PreviewDomain, "3DPreviewMoveForward", 0, 0, 0, 0, 0xFFFF, nullptr},
    {kLV2PreviewDomain, "3DPreviewMoveBackward", 0, 0, 0, 0, 0x10000, nullptr},
    {kLV2PreviewDomain, "3DPreviewMoveLeft", 0, 0, 0, 0, 0x10001, nullptr},
    {kLV2PreviewDomain, "3DPreviewMoveRight", 0, 0, 0, 0, 0x10002, nullptr},
    {kLV2PreviewDomain, "3DPreviewMoveUp", 0, 0, 0, 4, 0xFFFF, nullptr},
    {kLV2PreviewDomain, "3DPreviewMoveDown", 0, 0, 0, 4, 0x10000, nullptr},
    {kLV2PreviewDomain, "3DPreviewRotateLeft", 0, 0, 0, 4, 0x10001, nullptr},
    {kLV2PreviewDomain, "3DPreviewRotateRight", 0, 0, 0, 4, 0x10002, nullptr},
    {kLV2PreviewDomain, "3DPreviewTiltUp", 0, 0, 0, 5, 0xFFFF, nullptr},
    {kLV2PreviewDomain, "3DPreviewTiltDown", 0, 0, 0, 5, 0x10000, nullptr},
    {kLV2PreviewDomain, "3DPreviewBankLeft", 0, 0, 0, 5, 0x10001, nullptr},
    {kLV2PreviewDomain, "3DPreviewBankRight", 0, 0, 0, 5, 0x10002, nullptr},
    {kLV2PreviewDomain, "3DPreviewIncreaseSpeed", 0, 0, 0, 0, 0x1003B, nullptr},
    {kLV2PreviewDomain, "3DPreviewDecreaseSpeed", 0, 0, 0, 0, 0x1003D, nullptr},
    // domainRenderViewKey
    {kLV2RenderViewDomain, "renderViewPanKey", 1, 0, 0, 0, 0, nullptr},
    {kLV2RenderViewDomain, "renderViewScrollXLeftKey", 0, 3, 1, 0, 0, nullptr},
    {kLV2RenderViewDomain, "renderViewScrollXRightKey", 0, 4, 1, 0, 0, nullptr},
    {kLV2RenderViewDomain, "renderViewScrollXLeftKey", 0, 3, 1, 1, 0, nullptr},
    {kLV2RenderViewDomain, "renderViewScrollXRightKey", 0, 4, 1, 1, 0, nullptr},
    {kLV2RenderViewDomain, "renderViewScrollYUpKey", 0, 2, 2, 0, 0, nullptr},
    {kLV2RenderViewDomain, "renderViewScrollYDownKey", 0, 1, 2, 0, 0, nullptr},
    {kLV2RenderViewDomain, "renderViewScrollXLeftKey", 0, 2, 2, 1, 0, nullptr},
    {kLV2RenderViewDomain, "renderViewScrollXRightKey", 0, 1, 2, 1, 0, nullptr},
    {kLV2RenderViewDomain, "renderViewZoomOutKey", 0, 1, 2, 2, 0, nullptr},
    {kLV2RenderViewDomain, "renderViewZoomInKey", 0, 2, 2, 2, 0, nullptr},
    {kLV2RenderViewDomain, "renderViewWindowedZoomKey", 0, 0, 0, 0, 0, "basicWindowedZoomKey"},
    {kLV2RenderViewDomain, "renderViewBestFitKey", 0, 0, 0, 0, 0, "basicFitView"},
    {kLV2RenderViewDomain, "renderViewShowFullSize", 0, 0, 0, 0, 0x1003E, nullptr},
    {kLV2RenderViewDomain, "renderViewContextClick", 0, 0, 0, 0, 0, "basicContextClickKey"},
    {kLV2RenderViewDomain, "renderViewToggleSoloRedKey", 0, 0, 0, 0, 0x10035, nullptr},
    {kLV2RenderViewDomain, "renderViewToggleSoloGreenKey", 0, 0, 0, 0, 0x1002A, nullptr},
    {kLV2RenderViewDomain, "renderViewToggleSoloBlueKey", 0, 0, 0, 0, 0x10025, nullptr},
    {kLV2RenderViewDomain, "renderViewToggleSoloAlphaKey", 0, 0, 0, 0, 0x10024, nullptr},
    // domainViewWindowsKey
    {kLV2ViewWindowsDomain, "viewWindowTabLeftKey", 0, 0, 0, 5, 0x10003, nullptr},
    {kLV2ViewWindowsDomain, "viewWindowTabRightKey", 0, 0, 0, 4, 0x10003, nullptr},
    // domainPaintMode
    {kLV2PaintModeDomain, "paintModeBrushStrokeKey", 1, 0, 0, 0, 0, nullptr},
    {kLV2PaintModeDomain, "paintModeStopEditingKey", 0, 0, 0, 0, 0, "basicCancelKey"},
    {kLV2PaintModeDomain, "paintModeIncreaseBrushSizeKey", 0, 0, 0, 1, 0x10013, nullptr},
    {kLV2PaintModeDomain, "paintModeIncreaseBrushSizeKey", 0, 0, 0, 1, 0x1000C, nullptr},
    {kLV2PaintModeDomain, "paintModeDecreaseBrushSizeKey", 0, 0, 0, 1, 0x10014, nullptr},
    {kLV2PaintModeDomain, "paintModeDecreaseBrushSizeKey", 0, 0, 0, 1, 0x1000D, nullptr},
    {kLV2PaintModeDomain, "paintModeDecreaseBrushSizeKey", 0, 1, 2, 2, 0, nullptr},
    {kLV2PaintModeDomain, "paintModeIncreaseBrushSizeKey", 0, 2, 2, 2, 0, nullptr},
    {kLV2PaintModeDomain, "paintModeToggleStrokeType", 0, 0, 0, 0, 0x10039, nullptr},
    // domainAnimationPaneKey
    {kLV2AnimationPaneDomain, "animPaneDefaultClickKey", 0, 0, 0, 0, 0, "basicDefaultClickKey"},
    {kLV2AnimationPaneDomain, "animPaneAddToSelectionClickKey", 0, 0, 0, 0, 0,
     "basicAddToSelectionClickKey"},
    {kLV2AnimationPaneDomain, "animPaneContextClickKey", 0, 0, 0, 0, 0, "basicContextClickKey"},
    {kLV2AnimationPaneDomain, "animPaneZoomKey", 0, 0, 0, 0, 0, "basicZoomKey"},
    {kLV2AnimationPaneDomain, "animPaneZoomInKey", 0, 0, 0, 0, 0, "basicZoomInKey"},
    {kLV2AnimationPaneDomain, "animPaneZoomOutKey", 0, 0, 0, 0, 0, "basicZoomOutKey"},
    {kLV2AnimationPaneDomain, "animPaneZoomYInKey", 0, 2, 2, 1, 0, nullptr},
    {kLV2AnimationPaneDomain, "animPaneZoomYInKey", 0, 0, 0, 1, 0x1000D, nullptr},
    {kLV2AnimationPaneDomain, "animPaneZoomYOutKey", 0, 1, 2, 1, 0, nullptr},
    {kLV2AnimationPaneDomain, "animPaneZoomYOutKey", 0, 0, 0, 1, 0x1000C, nullptr},
    {kLV2AnimationPaneDomain, "animPaneWindowedZoomKey", 0, 0, 0, 0, 0, "basicWindowedZoomKey"},
    {kLV2AnimationPaneDomain, "animPanePanKey", 0, 0, 0, 0, 0, "basicPanKey"},
    {kLV2AnimationPaneDomain, "animPanePanLeftKey", 0, 0, 0, 0, 0, "basicPanLeftKey"},
    {kLV2AnimationPaneDomain, "animPanePanRightKey", 0, 0, 0, 0, 0, "basicPanRightKey"},
    {kLV2AnimationPaneDomain, "animPanePanUpKey", 0, 0, 0, 0, 0, "basicPanUpKey"},
    {kLV2AnimationPaneDomain, "animPanePanDownKey", 0, 0, 0, 0, 0, "basicPanDownKey"},
    {kLV2AnimationPaneDomain, "animPaneFitWorkingRangeKey", 0, 0, 0, 0, 0x10029, nullptr},
    {kLV2AnimationPaneDomain, "animPaneFitSelectedKey", 0, 0, 0, 1, 0x10029, nullptr},
    {kLV2AnimationPaneDomain, "animPaneFitCurveKey", 0, 0, 0, 0, 0x10027, nullptr},
    {kLV2AnimationPaneDomain, "animPaneResetToOriginKey", 0, 0, 0, 0, 0x10032, nullptr},
    {kLV2AnimationPaneDomain, "animPaneCentreFrameCursorKey", 0, 0, 0, 0, 0x10026, nullptr},
    {kLV2AnimationPaneDomain, "animPaneCentreValueGuideKey", 0, 0, 0, 1, 0x10026, nullptr},
    {kLV2AnimationPaneDomain, "animPaneToggleValueGuideKey", 0, 0, 0, 0, 0x10039, nullptr},
    {kLV2AnimationPaneDomain, "animPaneDeleteKeyKey", 0, 0, 0, 0, 0, "basicDeleteKey"},
    {kLV2AnimationPaneDomain, "animPaneInsertKeyKey", 0, 0, 0, 0, 0x1002C, nullptr},
    {kLV2AnimationPaneDomain, "animPaneNudgeSelectedLeftKey", 0, 0, 0, 0, 0x10001, nullptr},
    {kLV2AnimationPaneDomain, "animPaneNudgeSelectedRightKey", 0, 0, 0, 0, 0x10002, nullptr},
    {kLV2AnimationPaneDomain, "animPaneNudgeSelectedUpKey", 0, 0, 0, 0, 0xFFFF, nullptr},
    {kLV2AnimationPaneDomain, "animPaneNudgeSelectedDownKey", 0, 0, 0, 0, 0x10000, nullptr},
    {kLV2AnimationPaneDomain, "animPaneMoveKeysModeKey", 0, 0, 0, 0, 0x10030, nullptr},
    {kLV2AnimationPaneDomain, "animPaneScaleKeysFrameModeKey", 0, 0, 0, 0, 0x10036, nullptr},
    {kLV2AnimationPaneDomain, "animPaneScaleKeysCentreModeKey", 0, 0, 0, 1, 0x10036, nullptr},
    {kLV2AnimationPaneDomain, "animPaneXComponentKey", 0, 0, 0, 0, 0x1003B, nullptr},
    {kLV2AnimationPaneDomain, "animPaneYComponentKey", 0, 0, 0, 0, 0x1003C, nullptr},
    {kLV2AnimationPaneDomain, "animPaneZComponentKey", 0, 0, 0, 0, 0x1003D, nullptr},
    {kLV2AnimationPaneDomain, "animPaneRComponentKey", 0, 0, 0, 0, 0x10035, nullptr},
    {kLV2AnimationPaneDomain, "animPaneGComponentKey", 0, 0, 0, 0, 0x1002A, nullptr},
    {kLV2AnimationPaneDomain, "animPaneBComponentKey", 0, 0, 0, 0, 0x10025, nullptr},
    {kLV2AnimationPaneDomain, "animPaneCycleComponentsKey", 0, 0, 0, 0, 0x10024, nullptr},
};
// Adding or removing a row means changing this number too, or the build stops. The check covers
// the count only: a second row with the same binding would compile, and AddBinding would then
// silently keep the first.
static_assert(sizeof(kDefaultRows) / sizeof(kDefaultRows[0]) == 152, "152 default bindings");

// A preset's bindings of one action: button set and modifier set.
struct ButtonInput {
  // Buttons held together, as bits that add up: 5 is left (1) with right (4).
  uint32_t buttons;
  // Modifiers held with the buttons, in the same bits as in DefaultRow. No wheel or key is kept,
  // since a preset changes only inputs made with mouse buttons.
  uint32_t modifiers;
};
// Each pair is the button set, then the modifier set. These three are the single buttons without
// modifiers, and they fix the bit values that the combinations below are built from.
constexpr ButtonInput kLeft{1, 0}, kMiddle{2, 0}, kRight{4, 0};
constexpr ButtonInput kLeftShift{1, 1}, kLeftAlt{1, 2}, kLeftControl{1, 4};
// Combined values are sums of the single bits: Shift 1 and Alt 2 give 3, Alt 2 and Control 4 give
// 6. kLeftRightAlt is a chord, buttons 1 and 4 giving 5, and is matched only when both buttons are
// in the looked-up set.
constexpr ButtonInput kLeftShiftAlt{1, 3}, kLeftAltControl{1, 6}, kLeftRightAlt{5, 2};
constexpr ButtonInput kMiddleAlt{2, 2}, kRightAlt{4, 2};

struct PresetAction {
  // Key name as in the default rows. ApplyPresetRows resolves it both to clear old preview
  // bindings and to add the new ones.
  const char* action;
  // Each input becomes a binding of its own, so any one of them triggers the action.
  std::vector<ButtonInput> inputs;  // in the order they are added
};
struct Preset {
  // Zoom, context click, add-to-selection click and pan, in the basic domain.
  std::vector<PresetAction> basic;
  // Orbit and translate, in the 3D preview.
  std::vector<PresetAction> preview;
};

// Indexed by preset number less one. Preset 1 needs only the left button, preset 2 adds the right
// one, and preset 3 brings in the middle one. Preset 4 is preset 3 with two extra inputs, Shift
// and Alt with left for zoom and Alt and Control with left for translate. The vectors are filled
// while the program's static objects are set up, so no preset may be applied from a static
// initialiser in another source file.
const Preset kPresets[4] = {
    {{{"basicZoomKey", {kLeftShiftAlt}},
      {"basicContextClickKey", {kLeftControl}},
      {"basicAddToSelectionClickKey", {kLeftShift}},
      {"basicPanKey", {kLeftAlt}}},
     {{"3DPreviewRotateOrbitKey", {kLeftAlt}}, {"3DPreviewTranslateKey", {kLeftAltControl}}}},
    {{{"basicZoomKey", {kLeftRightAlt}},
      {"basicContextClickKey", {kRight, kLeftControl}},
      {"basicAddToSelectionClickKey", {kLeftShift}},
      {"basicPanKey", {kLeftAlt}}},
     {{"3DPreviewRotateOrbitKey", {kLeftAlt}}, {"3DPreviewTranslateKey", {kRightAlt}}}},
    {{{"basicZoomKey", {kMiddleAlt}},
      {"basicContextClickKey", {kRight}},
      {"basicAddToSelectionClickKey", {kLeftShift}},
      {"basicPanKey", {kLeftAlt, kMiddle}}},
     {{"3DPreviewRotateOrbitKey", {kLeftAlt, kMiddle}}, {"3DPreviewTranslateKey", {kRightAlt}}}},
    {{{"basicZoomKey", {kMiddleAlt, kLeftShiftAlt}},
      {"basicContextClickKey", {kRight}},
      {"basicAddToSelectionClickKey", {kLeftShift}},
      {"basicPanKey", {kLeftAlt, kMiddle}}},
     {{"3DPreviewRotateOrbitKey", {kLeftAlt, kMiddle}},
      {"3DPreviewTranslateKey", {kRightAlt, kLeftAltControl}}}},
};

// Cleared before the basic-domain bindings of a preset are added, in this order; the windowed
// zoom has no binding in any preset.
const char* const kPresetBasicActions[] = {"basicZoomKey", "basicContextClickKey",
                                           "basicAddToSelectionClickKey", "basicWindowedZoomKey",
                                           "basicPanKey"};

}  // namespace

// Rebuilds the whole set from the table, for the constructor and as the first step of each
// numbered preset. Bindings set by hand or read from the custom file are lost, so such changes
// have to be applied after this call.
void LV2InputBindingManager::AddDefaultBindings() {
  // AddBinding does not replace a stored binding, so without the clearing an earlier change to an
  // input would survive and block the default for it.
  ClearBindings();
  for (const DefaultRow& row : kDefaultRows) {
    const LV2InputAction action = LV2InputActionForKeyName(row.action);
    if (row.basicAction != nullptr)
      AddBinding(row.domain, action, LV2InputActionForKeyName(row.basicAction), false);
    else
      AddBinding(row.domain, action, row.buttons, row.wheelDirection, row.wheelAxis, row.modifiers,
                 Orvane::OVKeyCode(static_cast<int32_t>(row.key)), false);
  }
}

// Turns the defaults into one of the four presets by exchanging the mouse inputs of a few actions;
// keys, wheel and the remaining actions stay as the defaults have them. In preset 3, for instance,
// the middle button alone ends up as basicPanKey in the basic domain and as
// 3DPreviewRotateOrbitKey in the preview, so it scrolls the network view and orbits the preview.
void LV2InputBindingManager::ApplyPresetRows(int preset) {
  // The number must be 1 to 4, as it is used as an index without a test. The four methods below
  // pass constants, and ApplyMouseButtonPreset sends 5 to the custom bindings and ignores other
  // numbers.
  const Preset& rows = kPresets[preset - 1];
  // Starting from the defaults makes the result independent of the preset or custom bindings in
  // force before.
  AddDefaultBindings();
  // The old inputs have to go first, since adding does not remove them. In preset 1 the context
  // click moves to left with Control (1, 4); without this loop the default right button (4, 0)
  // would open it as well. basicDefaultClickKey is not in the list, so a plain left click is the
  // same in every preset.
  for (const char* name : kPresetBasicActions)
    RemoveBindingsForAction(LV2InputActionForKeyName(name));
  for (const PresetAction& row : rows.basic)
    for (const ButtonInput& input : row.inputs)
      AddBinding(kLV2BasicDomain, LV2InputActionForKeyName(row.action), input.buttons,
                 input.modifiers, Orvane::OVKeyCode(), false);
  // Drops the default inputs of orbit (2, 0) and translate (4, 2). In preset 1 they become left
  // with Alt (1, 2) and left with Alt and Control (1, 6), and the middle button alone then does
  // nothing in the preview.
  for (const PresetAction& row : rows.preview)
    RemoveBindingsForAction(LV2InputActionForKeyName(row.action));
  // SetBinding takes an input over from another preview action, where AddBinding would leave the
  // earlier one in place. An input also used in the basic domain is no clash, since the domain is
  // part of the key: left with Alt is both basicPanKey and the preview's orbit in every preset.
  for (const PresetAction& row : rows.preview)
    for (const ButtonInput& input : row.inputs)
      SetBinding(kLV2PreviewDomain, input.buttons, input.modifiers, Orvane::OVKeyCode(),
                 LV2InputActionForKeyName(row.action), false);
}

// Calling one preset after another leaves no trace of the first, as each starts again from the
// defaults.
void LV2InputBindingManager::ApplyMouseButtonPreset1() { ApplyPresetRows(1); }
void LV2InputBindingManager::ApplyMouseButtonPreset2() { ApplyPresetRows(2); }
void LV2InputBindingManager::ApplyMouseButtonPreset3() { ApplyPresetRows(3); }
// Also the base for the custom bindings: ApplyCustomBindingsPreset reads the file over it and
// returns to it when the read fails, and ResetCustomBindings writes it out. A change to its rows
// therefore reaches users of custom bindings too.
void LV2InputBindingManager::ApplyMouseButtonPreset4() { ApplyPresetRows(4); }
