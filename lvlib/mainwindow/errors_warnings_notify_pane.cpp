// The errors and warnings notify pane.
#include "lvlib/mainwindow/errors_warnings_notify_pane.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/icon_manager.h"
#include "lvlib/mainwindow/errors_warnings_manager.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/rect.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/picture.h"
#include "orvane/resources/text_measurement_engine.h"

namespace {

// Builds a strip of two icons with counts and keeps it in step with the store singleton. Each
// constructor ends in Build, which creates the children and subscribes to the store, the children
// and the fade timer; ReceiveAMessage then routes messages by their sender. Count messages go
// through SetErrorCount or SetWarningCount to Resize, which fits the pane to the new numbers,
// while activity messages start and stop a timer whose ticks step the icons through the fade
// lists. Clicks arrive either as a child's action message or in MouseUp, and both paths end in the
// store's ShowWindow.
const char kErrorTooltip[] =
    "Shows the number of errors for the current project. Click to open the Errors and Warnings "
    "window.";
const char kWarningTooltip[] =
    "Shows the number of warnings for the current project. Click to open the Errors and Warnings "
    "window.";
// Fade frames 1 to 5, from the full icon towards half.
const char* const kErrorFrames[] = {"error_small_90", "error_small_80", "error_small_70",
                                    "error_small_60", "error_small_50"};
const char* const kWarningFrames[] = {"warning_small_90", "warning_small_80", "warning_small_70",
                                      "warning_small_60", "warning_small_50"};
// The small font of GUI descriptions.
constexpr auto kCountFont = static_cast<Orvane::OVControlFontType>(3);

Orvane::OVRect XYWH(int32_t x, int32_t y, int32_t width, int32_t height) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, x, y, width, height);
  return rect;
}

}  // namespace

LV2ErrorsWarningsNotifyPane::LV2ErrorsWarningsNotifyPane() { Build(nullptr); }

LV2ErrorsWarningsNotifyPane::LV2ErrorsWarningsNotifyPane(const Orvane::OVRect& bounds,
                                                         Orvane::OVWindow& window,
                                                         unsigned char visible)
    : OVPane(bounds, window, visible) {
  Build(&window);
}

LV2ErrorsWarningsNotifyPane::LV2ErrorsWarningsNotifyPane(Orvane::OVWindow& window)
    : OVPane(window) {
  Build(&window);
}

// The store is reached as a singleton and does not belong to the pane, so the subscription has to
// end here. The timer is stopped first, so that no tick arrives while the pane is being torn down.
LV2ErrorsWarningsNotifyPane::~LV2ErrorsWarningsNotifyPane() {
  fadeTimer_.Stop();
  StopListeningTo(LV2ErrorsWarningsManager::Instance());
}

// A null window selects the children's default constructors, which are given no position and no
// "0" text here; everything after that branch applies to both cases.
void LV2ErrorsWarningsNotifyPane::Build(Orvane::OVWindow* window) {
  using namespace Orvane;
  DeclareMouseHandlers(kMouseUpHandler);
  errorCount_ = 0;
  warningCount_ = 0;
  LV2IconManager* icons = LV2IconManager::Instance();
  icons->GetIcon("error_small", errorIcon_);
  icons->GetIcon("warning_small", warningIcon_);
  // Slot 0 holds the full icon and slots 1 to 5 the faded ones. This matches the range of
  // FadeIndex, so a tick can look up its image without a special case for the full icon.
  errorFrames_.SetImage(0, errorIcon_);
  warningFrames_.SetImage(0, warningIcon_);
  for (int32_t i = 0; i < 5; ++i) {
    // The result of loading is not needed here, because ShowNextFadeFrame asks each list whether
    // it has the image before showing it.
    errorFrames_.LoadFromResource("", kErrorFrames[i], i + 1, true);
    warningFrames_.LoadFromResource("", kWarningFrames[i], i + 1, true);
  }

  if (window) {
    // The last count ends at 84 + 30 = 114, which equals two unmeasured counts plus kFixedWidth
    // (30 + 30 + 54). The 54 is the 30 in front of the error count and the 24 between the two
    // counts, so moving a child means changing that constant too.
    separator_ = new OVSeparatorLine(XYWH(0, 0, 2, 16), *window, 0);
    errorPicture_ = new OVPicture(XYWH(10, 0, 16, 16), *window);
    errorText_ = new OVStaticText(XYWH(30, 1, 30, 13), "0", *window, 0);
    warningPicture_ = new OVPicture(XYWH(64, 0, 16, 16), *window);
    warningText_ = new OVStaticText(XYWH(84, 1, 30, 13), "0", *window, 0);
  } else {
    separator_ = new OVSeparatorLine();
    errorPicture_ = new OVPicture();
    errorText_ = new OVStaticText();
    warningPicture_ = new OVPicture();
    warningText_ = new OVStaticText();
  }
  for (OVControl* child : std::initializer_list<OVControl*>{separator_, errorPicture_, errorText_,
                                                            warningPicture_, warningText_})
    child->SetContainer(this);
  errorPicture_->SetImage(&errorIcon_);
  warningPicture_->SetImage(&warningIcon_);
  errorText_->SetFontType(kCountFont);
  warningText_->SetFontType(kCountFont);
  errorPicture_->SetTooltip(kErrorTooltip);
  errorText_->SetTooltip(kErrorTooltip);
  warningPicture_->SetTooltip(kWarningTooltip);
  warningText_->SetTooltip(kWarningTooltip);

  // Chains the warning half to the right edge of the error count. Resize therefore sets only the
  // widths of the two counts and never positions the warning icon or count itself.
  warningPicture_->Bind(kOVEdgeHorizontal, errorText_, kOVEdgeRight);
  warningText_->Bind(kOVEdgeHorizontal, warningPicture_, kOVEdgeRight);

  ListenTo(LV2ErrorsWarningsManager::Instance());
  for (OVControl* control :
       std::initializer_list<OVControl*>{errorPicture_, errorText_, warningPicture_, warningText_})
    ListenTo(control, kOVActionMessage, OVMessageRouterBase(this));
  ListenTo(&fadeTimer_, kOVTimerFiredMessage, OVMessageRouterBase(this));
  // Read once per pane; a metric changed after construction does not alter the margin of an
  // existing pane.
  textMargin_ = OVMetrics::Instance()->GetMetric(kTextMarginMetric, 0);
}

void LV2ErrorsWarningsNotifyPane::ReceiveAMessage(Orvane::OVMessenger* sender,
                                                  Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  // The sender is checked before the id, so timer and store messages end here whatever their id.
  // What reaches OVPane comes from other senders, or from a child with something other than an
  // action.
  if (sender == &fadeTimer_) {
    if (id == Orvane::kOVTimerFiredMessage) ShowNextFadeFrame();
    return;
  }
  if (sender == LV2ErrorsWarningsManager::Instance()) {
    switch (id) {
      case kErrorsWarningsClearedMessage:
        StopFade();
        SetErrorCount(0);
        SetWarningCount(0);
        return;
      case kErrorReportedMessage:
        // The data is the new total, not an increment, since the setter stores it as it is. A
        // message without data leaves the count alone.
        if (message.GetData()) SetErrorCount(*static_cast<int32_t*>(message.GetData()));
        return;
      case kWarningReportedMessage:
        if (message.GetData()) SetWarningCount(*static_cast<int32_t*>(message.GetData()));
        return;
      case kErrorsWarningsActivityStartedMessage:
        StartFade();
        return;
      case kErrorsWarningsActivityStoppedMessage:
        StopFade();
        return;
      default:
        return;
    }
  }
  if (id == Orvane::kOVActionMessage && (sender == errorPicture_ || sender == errorText_ ||
                                         sender == warningPicture_ || sender == warningText_)) {
    LV2ErrorsWarningsManager::Instance()->ShowWindow(
        1, sender == warningPicture_ || sender == warningText_);
    return;
  }
  OVPane::ReceiveAMessage(sender, message);
}

// Each width starts at the fallback and is replaced only when its own measurement succeeds, so one
// count can fall back without the other. With digits 7 wide and a margin of 2, "120" gives 21 + 2
// = 23.
void LV2ErrorsWarningsNotifyPane::MeasureCounts(int32_t& errorWidth, int32_t& warningWidth) {
  errorWidth = kUnmeasuredCountWidth;
  warningWidth = kUnmeasuredCountWidth;
  Orvane::OVTextMeasurementEngine* engine = Orvane::OVTextMeasurementEngine::Instance();
  const std::string errors = std::to_string(errorCount_);
  Orvane::OVPoint size{0, 0};
  if (engine->MeasureText(errorText_, errors, 0, 0, size)) errorWidth = size.x + textMargin_;
  errorText_->SetText(errors);
  const std::string warnings = std::to_string(warningCount_);
  size = Orvane::OVPoint{0, 0};
  if (engine->MeasureText(warningText_, warnings, 0, 0, size)) warningWidth = size.x + textMargin_;
  warningText_->SetText(warnings);
}

// Changes no widths, unlike Resize. Two counts of width 9 give 9 + 9 + 54 = 72.
bool LV2ErrorsWarningsNotifyPane::GetBestSize(Orvane::OVPoint& size) {
  int32_t errorWidth = 0, warningWidth = 0;
  MeasureCounts(errorWidth, warningWidth);
  size.x = errorWidth + warningWidth + kFixedWidth;
  size.y = kHeight;
  return true;
}

void LV2ErrorsWarningsNotifyPane::Resize() {
  int32_t errorWidth = 0, warningWidth = 0;
  MeasureCounts(errorWidth, warningWidth);
  const int32_t best = errorWidth + warningWidth + kFixedWidth;
  const int32_t current = GetWidth();
  // With unmeasured counts the total is 114 for every number, so a count change then leaves the
  // pane in place.
  if (best == current) return;
  errorText_->SetWidth(errorWidth);
  warningText_->SetWidth(warningWidth);
  // The old width was read before this call, because the move below needs the difference. A pane
  // from 200 to 272 that grows from 72 to 86 moves by -14 and then spans 186 to 272.
  SetWidth(best);
  // The right edge stays where it was.
  Move(current - best, 0);
}

void LV2ErrorsWarningsNotifyPane::SetErrorCount(int32_t count) {
  // Must be stored before Resize, which builds the texts and widths from the members and not from
  // the argument.
  errorCount_ = count;
  errorText_->SetText(std::to_string(count));
  Resize();
}

void LV2ErrorsWarningsNotifyPane::SetWarningCount(int32_t count) {
  warningCount_ = count;
  warningText_->SetText(std::to_string(count));
  Resize();
}

// The timer repeats until StopFade. The frame counter is not reset, so a new fade goes on from the
// step where the last one stopped.
void LV2ErrorsWarningsNotifyPane::StartFade() {
  fadeTimer_.Start(kFadeMilliseconds, Orvane::kOVTimebaseMilliseconds, false);
}

void LV2ErrorsWarningsNotifyPane::ShowStaticIcons() {
  errorPicture_->SetImage(&errorIcon_);
  errorPicture_->RequestRedraw();
  warningPicture_->SetImage(&warningIcon_);
  warningPicture_->RequestRedraw();
}

void LV2ErrorsWarningsNotifyPane::StopFade() {
  // Stopped before the icons are restored, so that no later tick puts a faded frame over them.
  fadeTimer_.Stop();
  ShowStaticIcons();
}

// Remainders 0 to 5 stand for themselves and 6 to 9 run back from 4 to 1, so 7 gives 3 and 10
// gives 0 again. The result stays within 0 to 5, the slots filled in Build.
int32_t LV2ErrorsWarningsNotifyPane::FadeIndex(uint32_t frame) {
  // One cycle of ten ticks swings from the full icon to the 50 frame and back.
  const int32_t f = static_cast<int32_t>(frame % 10);
  return f >= 6 ? 10 - f : f;
}

// Shows the image for the current counter value and only then advances, so the first tick shows
// the full icon. A missing image leaves that picture as it was, but the counter still moves on and
// the rhythm is kept.
void LV2ErrorsWarningsNotifyPane::ShowNextFadeFrame() {
  const int32_t index = FadeIndex(fadeFrame_);
  Orvane::OVBitmap frame;
  if (errorFrames_.GetImage(index, frame)) {
    errorPicture_->SetImage(&frame);
    errorPicture_->RequestRedraw();
  }
  if (warningFrames_.GetImage(index, frame)) {
    warningPicture_->SetImage(&frame);
    warningPicture_->RequestRedraw();
  }
  ++fadeFrame_;
}

void LV2ErrorsWarningsNotifyPane::MouseUp(Orvane::OVMouseEvent& event) {
  if (event.button != 1 || event.modifiers != 0) return;
  // Anything outside the warning icon and count, including the gaps and the separator, opens the
  // window with the flag false.
  const bool warnings =
      Orvane::OVIsPointInRect(event.localPosition, warningPicture_->GetBounds()) ||
      Orvane::OVIsPointInRect(event.localPosition, warningText_->GetBounds());
  LV2ErrorsWarningsManager::Instance()->ShowWindow(1, warnings);
  event.handled = 1;
}
