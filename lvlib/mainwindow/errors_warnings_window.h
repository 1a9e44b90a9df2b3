// LV2ErrorsWarningsWindow: lists the errors and warnings store's rows with an icon, the message
// and the reporter, with a check box that shows or hides warnings and the two counts. It fills
// the list incrementally, at most every 500 milliseconds, and at most 251 rows of each kind.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/core/commander.h"
#include "orvane/core/system_time.h"
#include "orvane/core/timer.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/window.h"

namespace Orvane {
class OVCheckBox;
class OVList;
class OVPicture;
class OVStaticText;
}  // namespace Orvane

class LV2ErrorsWarningsWindow : public Orvane::OVWindow {
 public:
  // The signature code of the window's controls; their numbers follow.
  static constexpr uint32_t kControlCode = Orvane::OVFourCharCode("ERWA");
  enum ControlNumber : uint32_t {
    kList = 2,
    kShowWarnings = 3,
    kErrorCountText = 4,
    kWarningCountText = 5,
    kPicture1 = 6,
    kPicture2 = 7,
  };
  static constexpr uint32_t kRefreshMilliseconds = 500;
  // Rows listed per kind before the notice row.
  static constexpr uint32_t kRowsPerKind = 251;
  static constexpr int32_t kMinimumWidthMetric = 1050;

  // The description and window names of the GUI description it is built from.
  LV2ErrorsWarningsWindow(Orvane::OVCommander* commander, const std::string& description,
                          const std::string& windowName);
  ~LV2ErrorsWarningsWindow() override;

  // Finds its controls (building them in code when nothing built them from the description),
  // sets up the list's columns and starts the refresh timer.
  void Setup() override;
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // The framework's activation hooks.
  void Activated() override;
  void Deactivated() override;
  void Closing() override;

  // Updates the counts; fills unless forced is false and the last fill is under 500 ms old.
  void Refresh(bool forced);
  // Appends the rows the store has that were not read yet; false without a list.
  bool Fill();

  const std::string& GetDescriptionName() const { return description_; }
  const std::string& GetWindowName() const { return windowName_; }
  Orvane::OVList* GetList() const { return list_; }
  Orvane::OVCheckBox* GetShowWarningsBox() const { return showWarnings_; }
  Orvane::OVStaticText* GetErrorCountText() const { return errorText_; }
  Orvane::OVStaticText* GetWarningCountText() const { return warningText_; }
  const Orvane::OVTimer& GetRefreshTimer() const { return refreshTimer_; }
  uint32_t GetIconColumn() const { return iconColumn_; }
  uint32_t GetMessageColumn() const { return messageColumn_; }
  uint32_t GetReporterColumn() const { return reporterColumn_; }
  uint32_t GetErrorRowCount() const { return errorRows_; }
  uint32_t GetWarningRowCount() const { return warningRows_; }

 private:
  // The controls of the shipped description, for a window that nothing built them for.
  void BuildControls();
  void UpdateCounts();
  void ClearList();
  // The row id kept in a list row's message cell, 0 without one.
  int32_t RowIdOf(uint32_t listRow);

  std::string description_;
  std::string windowName_;
  Orvane::OVList* list_ = nullptr;  // the window owns its controls
  Orvane::OVCheckBox* showWarnings_ = nullptr;
  Orvane::OVStaticText* errorText_ = nullptr;
  Orvane::OVStaticText* warningText_ = nullptr;
  Orvane::OVPicture* picture1_ = nullptr;
  Orvane::OVPicture* picture2_ = nullptr;
  Orvane::OVTimer refreshTimer_;
  Orvane::OVSystemTime lastFill_;
  uint32_t refreshInterval_ = kRefreshMilliseconds;
  Orvane::OVBitmap errorIcon_;
  Orvane::OVBitmap warningIcon_;
  uint32_t iconColumn_ = 0;
  uint32_t messageColumn_ = 0;
  uint32_t reporterColumn_ = 0;
  uint32_t errorRows_ = 0;
  uint32_t warningRows_ = 0;
};
