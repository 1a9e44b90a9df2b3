// The main window's command and message dispatch.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/library_manager.h"
#include "lvlib/app/project.h"
#include "lvlib/app/project_asset_collector.h"
#include "lvlib/app/recently_opened_files_manager.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/app/window_closed_listener.h"
#include "lvlib/library/library_window_global_filter.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/mainwindow/errors_warnings_manager.h"
#include "lvlib/mainwindow/file_filter_item.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/mainwindow/multi_file_open_dialog.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/node_chooser_class_tree.h"
#include "lvlib/networkview/node_chooser_window.h"
#include "lvlib/paramview/colour_picker.h"
#include "lvlib/prefs/memory_filler.h"
#include "lvlib/prefs/progress_manager.h"
#include "lvlib/undo/undo_manager.h"
#include "nxlib/image/supported_image_formats.h"
#include "nxlib/nodes/report.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/slider.h"
#include "orvane/controls/split_pane.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/timer.h"

namespace {
// Turns menu commands and control messages into calls on the main window's own operations and on
// the program's singletons. HandleCommand sorts a command by its four-character code, and what no
// branch settles goes to the base class and so up the command chain. HandleApplicationCommand
// holds the numbered table, and its return value tells HandleCommand whether to stop there.
// ReceiveAMessage does the like for messages: it picks a branch by id and then compares the sender
// with the window's stored control pointers, since many controls share one message id.
constexpr uint32_t kAppCommandCode = Orvane::OVFourCharCode("APNO");
// Numbers above this skip the table and go straight to the base class, so a row added for 84 or
// more runs only once this is raised as well.
constexpr uint32_t kLastWindowCommand = 83;
// The parameter-view manager's messages: a docked view gave way to a floating one, and back.
constexpr uint32_t kParamViewIsFloating = 10109;
constexpr uint32_t kParamViewNotFloating = 10110;
constexpr char kNoNodesSelected[] = "No nodes are selected in the Node Network.";

void OpenLibrary(std::shared_ptr<apLibraryWindowGlobalFilter> filter) {
  LV2Core::Instance()->OpenLibraryWindow(filter);
}

// Keeps the null check in one place: with no current undo manager the operation is skipped, yet
// the calling row still reports the command as handled.
void UndoManagerDo(void (LV2UndoManager::*operation)()) {
  if (LV2UndoManager* undo = LV2UndoManager::Current()) (undo->*operation)();
}
}  // namespace

// Returns true when the command ends here and false when HandleCommand should also pass it to the
// base class. False does not mean that nothing happened: 3, 9 and 75 open the library and still
// travel on. Numbers without a row, such as 12, reach the default and return false too.
bool apApplicationWindow::HandleApplicationCommand(uint32_t number) {
  switch (number) {
    case 1:
      NewProject();
      return true;
    case 2:
      OpenProjectFromDialog();
      return true;
    case 3:
      OpenLibrary(std::make_shared<apLibraryWindowProjectGlobalFilter>());
      return false;
    case 4:
      SaveProject();
      return true;
    case 5:
      SaveProjectAs();
      return true;
    case 6:
      SaveProjectIncremental();
      return true;
    case 7:
      RevertToSaved();
      return true;
    case 8:
      InsertClipFile(nullptr, nullptr, -1);
      return true;
    case 9:
      OpenLibrary(std::make_shared<apLibraryWindowClipGlobalFilter>());
      return false;
    case 10:
      // The view the user last worked in saves its selection; without one nothing is selected.
      if (apNetworkView* view = LV2SecondaryWindowManager::Instance()->GetActiveNetworkView())
        view->SaveSelectedNodesAsClip();
      else
        nxInfoMsg(kNoNodesSelected);
      return true;
    case 11:
      ImportOldScript();
      return true;
    case 14:
      BakeAnimationCurves();
      return true;
    case 15:
      RevealTemporaryOutputFolder();
      return true;
    case 16:
      RevealRenderOutputFolder();
      return true;
    case 19:
      OpenRenderView();
      return true;
    case 20:
      OpenSeeView();
      return true;
    case 21:
      OpenNetworkView(nullptr, true);
      return true;
    case 22:
      LV2Core::Instance()->OpenNewSecondaryWindow(LV2SecondaryWindowEnum::kNetworkView, nullptr);
      return true;
    case 23:
      LV2Core::Instance()->OpenNewSecondaryWindow(LV2SecondaryWindowEnum::kScenePreview, nullptr);
      return true;
    case 27:
      return true;
    case 39:
      LV2Core::Instance()->OpenBindingsHelpDialog();
      return true;
    case 42:
      LV2Core::Instance()->OpenPreviewLocationWindow();
      return true;
    case 43:
      LV2Core::Instance()->OpenNavigationWindow();
      return true;
    case 44:
      UndoManagerDo(&LV2UndoManager::OpenUndoWindow);
      return true;
    case 45:
      UndoManagerDo(&LV2UndoManager::PurgeWithPrompt);
      return true;
    case 47:
      RenderActiveRenderNode();
      return true;
    case 48:
      LV2ErrorsWarningsManager::Instance()->ShowWindow(1, false);
      return true;
    case 49:
      SendPopulationCommand(false, nullptr);
      return true;
    case 50:
      SendPopulationCommand(true, nullptr);
      return true;
    case 51:
      OpenAnimationPane();
      return true;
    case 52:
      LV2Core::Instance()->OpenAnimationWindow();
      return true;
    case 53:
    case 54:
      // Both numbers refresh the project's assets before either window opens. Without a project or
      // a collector only the refresh is left out; the window opens all the same.
      if (project_)
        if (std::shared_ptr<apProjectAssetCollector> assets = project_->GetAssetCollector())
          assets->Refresh();
      if (number == 53)
        LV2Core::Instance()->OpenProjectAssetWindow();
      else
        LV2Core::Instance()->OpenGatherProjectWindow();
      return true;
    case 55:
      LV2Core::Instance()->OpenImagePreviewWindow(this, nxString(), 1, nxString());
      return true;
    case 56:
      OpenLibrary(std::make_shared<apLibraryWindowGlobalFilter>());
      return true;
    case 57:
      apLibraryManager::Instance();
      return true;
    case 59: {
      std::vector<apFileFilterItem> filters;
      apFileFilterItem chosen;
      unsigned char cancelled = 0;
      const nxString path = apGetSaveFilename(nullptr, "", filters, chosen, cancelled);
      if (path.Length() && !cancelled) nxWriteSupportedImageFormats(path);
      return true;
    }
    case 60:
      if (LV2ProgressManager* progress = LV2ProgressManager::Instance()) progress->RunSelfTest();
      return true;
    case 61: {
      std::vector<Orvane::OVFile> files;
      apChooseMultipleFiles(this, this, std::string(), nullptr, files);
      return true;
    }
    case 63:
      apMemoryFiller::Instance()->AutoFill();
      return true;
    case 64:
    case 65:
    case 66:
    case 67: {
      // Indexed by the number less 64, so 64 asks for 10 MB and 67 for 1024. The case labels are
      // the only bound on the index, so labels and entries must be changed together.
      const int sizes[] = {10, 100, 500, 1024};
      apMemoryFiller::Instance()->AllocateBlockMB(sizes[number - 64]);
      return true;
    }
    case 68:
      apMemoryFiller::Instance()->FreeAll();
      return true;
    case 69:
      apMemoryFiller::Instance()->FreeSmallestBlock();
      return true;
    case 70:
      apMemoryFiller::Instance()->FreeLargestBlock();
      return true;
    case 71: {
      // The picker on mid grey; the colour it ends with is not used.
      auto* picker = new LV2ColourPicker(this, this);
      // The listener has to be attached before the picker opens, because the picker may be
      // destroyed by the time OpenForColour returns. From then on the flag, not the pointer, tells
      // whether the picker still exists.
      apWindowClosedListener closing;
      closing.ListenTo(picker);
      picker->OpenForColour(nxFCol(0.5f, 0.5f, 0.5f));
      // Closed otherwise than by OK or Cancel, the picker is gone already.
      if (!closing.closed) {
        // The listener lives on to the end of this block, so it is detached while the picker still
        // exists and only then is the picker deleted.
        closing.StopListeningTo(picker);
        delete picker;
      }
      return true;
    }
    case 72:
      if (auto* palette = new (std::nothrow) LV2NodeChooserWindow(this)) {
        palette->Create();
        palette->Show();
      }
      return true;
    case 73:
      LV2RecentlyOpenedFilesManager::Instance()->ClearRecentProjects();
      return true;
    case 74:
      LV2RecentlyOpenedFilesManager::Instance()->ClearRecentClips();
      return true;
    case 75:
      OpenLibrary(std::make_shared<apLibraryWindowObjectGlobalFilter>());
      return false;
    case 76:
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
      AddObjectReader(static_cast<int>(number));
      return true;
    default:
      return false;
  }
}

// Looks at the code before the number, because a number means different things under different
// codes: 2 opens a project as an application command and the about box as a standard one. A branch
// that returns ends the command; one that falls through reaches the base class at the bottom.
void apApplicationWindow::HandleCommand(const Orvane::OVCommand& command) {
  const Orvane::OVSignature signature = command.GetSignature();
  if (signature.code == kExternalItemCode) {
    // Numbers count from 1 and the vector from 0, so item 1 runs externalActions_[0]. The lower
    // bound also keeps 0 from wrapping round in the unsigned subtraction. A number out of range or
    // an empty function does nothing, and the command still stops here.
    if (signature.number >= 1 && signature.number <= externalActions_.size()) {
      const std::function<void()>& action = externalActions_[signature.number - 1];
      if (action) action();
    }
    return;
  }
  if (signature.code == kAppCommandCode) {
    if (signature.number >= 1 && signature.number <= kLastWindowCommand &&
        HandleApplicationCommand(signature.number))
      return;
  } else if (signature.code == kOpenRecentProjectCode || signature.code == kInsertRecentClipCode) {
    LV2RecentlyOpenedFilesManager::Instance()->HandleMenuCommand(command);
    return;
  } else if (signature.code == Orvane::kOVStandardCommandCode) {
    switch (signature.number) {
      case 1:  // the close asks CanYouClose and runs Closing once
        HandleClose();
        return;
      case 2:
        OpenAboutBox();
        return;
      case 3:
        LV2Core::Instance()->DoPreferences();
        return;
      default:
        break;
    }
  }
  // A node-palette category command opens a palette on that category, then goes on to the chain.
  if (signature.code == Orvane::OVFourCharCode("CLST"))
    LV2NodeChooserClassTree::Instance()->OpenNodeChooserWindow(command);
  // Reached by unknown codes, by standard numbers other than 1 to 3, and by application commands
  // whose row returned false.
  Orvane::OVMainWindow::HandleCommand(command);
}

// The null test before each sender comparison keeps a null sender from matching a control pointer
// that is itself null. An id with a row here ends here even if no sender matches; other ids go to
// the base class.
void apApplicationWindow::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  switch (id) {
    case Orvane::kOVActionMessage:
      // The array is used from 1, so the index is also the layout number: button 3 switches to
      // layout 3.
      for (int i = 1; i <= 10; ++i) {
        if (sender && sender == layoutButtons_[i]) {
          SwitchToLayout(i, false);
          return;
        }
      }
      if (sender && sender == playButton_) {
        // The handler reads the value the button already has, so it must be set before the action
        // arrives: nonzero starts playback, zero stops it.
        SetPlaying(playButton_->GetValue() != 0);
      } else if (sender && sender == newButton_) {
        NewProject();
      } else if (sender && sender == openButton_) {
        OpenProjectFromDialog();
      } else if (sender && sender == renderViewButton_) {
        OpenRenderView();
      } else if (sender && sender == seeViewButton_) {
        OpenSeeView();
      } else if (sender && sender == libraryButton_) {
        OpenLibrary(std::make_shared<apLibraryWindowGlobalFilter>());
      } else if (sender && sender == projectSettingsButton_) {
        OpenProjectSettings();
      } else if (sender && sender == timelineToggle_) {
        HandleTimelineToggle();
      } else if (sender && sender == firstFrameButton_) {
        GoToFirstFrame();
      } else if (sender && sender == previousFrameButton_) {
        GoToPreviousFrame();
      } else if (sender && sender == nextFrameButton_) {
        GoToNextFrame();
      } else if (sender && sender == lastFrameButton_) {
        GoToLastFrame();
      } else if (sender && sender == lockFramesToggle_) {
        HandlePlaybackModeToggled();
      } else if (sender && sender == dynamicLayoutBox_) {
        // Read here and again under the value-changed message, so either one brings the flag up to
        // date. Values above 0 count as on.
        dynamicLayout_ = dynamicLayoutBox_->GetValue() > 0 ? 1 : 0;
      } else if (sender && sender == saveButton_) {
        SaveProject();
      }
      return;
    case Orvane::kOVValueChangedMessage:
      if (sender && sender == frameField_)
        HandleFrameFieldChanged();
      else if (sender && sender == frameSlider_)
        HandleFrameSliderChanged();
      else if (sender && sender == dynamicLayoutBox_)
        dynamicLayout_ = dynamicLayoutBox_->GetValue() > 0 ? 1 : 0;
      return;
    case Orvane::kOVTimerFiredMessage:
      if (sender && sender == playbackTimer_.get()) PlaybackStep();
      return;
    case Orvane::kOVSplitPaneChangedMessage:
      if (sender && sender == static_cast<Orvane::OVMessenger*>(previewArea_))
        LV2SendMessageToCore(this, kViewMaximiseChangedMessage, nullptr);
      return;
    case Orvane::kOVWindowClosedMessage:
      // Forgets the box once it reports that it has closed, so that nothing uses the old pointer;
      // another window's closing leaves it alone.
      if (sender && sender == aboutBox_) aboutBox_ = nullptr;
      return;
    case kCloseNetworkViewMessage:
      if (apLayout* layout = GetCurrentLayout()) layout->SetNetworkViewShown(false);
      return;
    case kParamViewIsFloating:
      // The flag is kept apart from the note, so the state is recorded even while the note control
      // does not exist.
      paramsFloatingNoteShown_ = true;
      if (paramsFloatingNote_) paramsFloatingNote_->Show();
      return;
    case kParamViewNotFloating:
      paramsFloatingNoteShown_ = false;
      if (paramsFloatingNote_) paramsFloatingNote_->Hide();
      return;
    default:
      Orvane::OVMainWindow::ReceiveAMessage(sender, message);
  }
}
