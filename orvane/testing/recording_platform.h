// RecordingPlatform: for tests, a Linux platform factory whose windows, modal loops and message
// boxes record what the framework asks of them, whose clipboard keeps the blocks handed to it and
// whose beeps are counted; installed for the object's lifetime.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvane/controls/popup_list_item.h"
#include "orvane/controls/tabs.h"
#include "orvane/core/event_manager.h"
#include "orvane/core/thread_communicator.h"
#include "orvane/core/thread_communicator_imp.h"
#include "orvane/core/time_imp.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/files/folder_scanner.h"
#include "orvane/graphics/display_manager.h"
#include "orvane/input/clipboard.h"
#include "orvane/input/cursor_manager.h"
#include "orvane/input/drag_data.h"
#include "orvane/input/drag_imp.h"
#include "orvane/input/drag_manager.h"
#include "orvane/input/drag_object.h"
#include "orvane/linux/lin_control_imp.h"
#include "orvane/linux/lin_drag_imp.h"
#include "orvane/linux/lin_event_manager_imp.h"
#include "orvane/linux/lin_file_manager_imp.h"
#include "orvane/linux/lin_graphics_imp.h"
#include "orvane/linux/lin_platform_factory.h"
#include "orvane/linux/lin_window_imp.h"
#include "orvane/lists/list_cell.h"
#include "orvane/lists/list_column.h"
#include "orvane/resources/bitmap.h"
#include "orvane/testing/recording_menu_imp.h"
#include "orvane/windows/colour_picker.h"

namespace Orvane::recording {

// Stands in for the platform by handing out nested imps that report back to it. The imps that hold
// p_ write to the log and fields here and read their answers from here when called, so a test can
// change those answers between calls. tabsAgree, postsRecorded and testClock are different: they
// are read when an imp is created and must be set before the object under test is made.
// ControlImp, ListCoreImp and ProgressCoreImp keep their state on themselves instead, where a test
// reads it. The constructor points the singleton managers at this platform and the destructor
// takes them off it again.
class RecordingPlatform : public details::OVLinPlatformFactory {
 public:
  // The members below already have their initial values when this body runs, so the new imps can
  // read them. A subclass is not yet constructed at this point, so its overrides of the Create
  // methods do not take part in these calls.
  RecordingPlatform() {
    // Has to come before the CreateImplementation calls, which would otherwise build their imps
    // from the factory that was in force earlier.
    details::OVInstallPlatformFactoryForTesting(this);
    // The managers are singletons and may already hold imps from another factory, so they are told
    // to build new ones instead of waiting for their first use.
    OVEventManager::Instance()->CreateImplementation();
    OVCursorManager::Instance()->CreateImplementation();
    // The display and clipboard imps record into this platform: they must not outlive it.
    OVDisplayManager::Instance()->CreateImplementation();
    // Gives the clipboard a new ClipboardImp; what it holds starts empty with this platform's
    // fields, so nothing carries over from an earlier test.
    OVClipboard::Instance()->CreateImplementation();
    OVDragManager::Instance()->CreateImplementation();
    OVFileManager::Instance()->CreateImplementation();
  }
  // Mirrors the constructor: a manager that is added there has to be added here too, or its imp
  // would keep a pointer to a platform that is gone. The members are still alive while this body
  // runs, so the old imps can be deleted while p_ is valid.
  ~RecordingPlatform() override {
    // Comes first so that the calls below do not fetch imps from this object again. It installs
    // null and not an earlier factory, so the lifetimes of two platforms should not overlap.
    details::OVInstallPlatformFactoryForTesting(nullptr);
    OVEventManager::Instance()->CreateImplementation();
    OVCursorManager::Instance()->CreateImplementation();
    OVDisplayManager::Instance()->CreateImplementation();
    OVClipboard::Instance()->CreateImplementation();
    OVDragManager::Instance()->CreateImplementation();
    OVFileManager::Instance()->CreateImplementation();
  }
  // The imps and the installed factory refer to this object by address. A copy would not be the
  // installed one, yet its destructor would uninstall the original.
  RecordingPlatform(const RecordingPlatform&) = delete;
  RecordingPlatform& operator=(const RecordingPlatform&) = delete;

  // The platform keeps no pointer to the imp it returns, so the caller owns it. The imp points
  // back here through p_, so windows made under this platform have to be destroyed before it.
  details::OVWindowImp* CreateWindowImp(OVWindow*) override { return new WindowImp(this); }
  details::OVEventManagerImp* CreateEventManagerImp() override { return new EventsImp(this); }
  details::OVMessageBoxImp* CreateMessageBoxImp(OVMessageBox*) override {
    return new MessageBoxImp(this);
  }
  details::OVCursorManagerImp* CreateCursorManagerImp(OVCursorManager*) override {
    return new CursorsImp(this);
  }
  // A scroll bar keeps its value inside its range, as a platform bar does.
  details::OVControlImp* CreateScrollBarControlImp(OVControl* c) override {
    // The range is still 0 to 0 here; it arrives later through SetupNativeControl or the range
    // setters, so only the rule is switched on now.
    auto* imp = new ControlImp(c);
    imp->clampsValue = true;
    return imp;
  }
  // Many of the controls from here on share the plain ControlImp, which stores values as given and
  // refuses tabs, since clampsValue and tabs start false.
  details::OVControlImp* CreateBitmapCanvasImp(OVControl* c) override { return new ControlImp(c); }
  details::OVControlImp* CreateListControlImp(OVControl* c) override { return new ControlImp(c); }
  details::OVControlImp* CreatePushButtonControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreateStaticTextControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreateCheckBoxControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreateRadioButtonControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreateDisclosureTriangleControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreatePanelButtonControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreateMenuPanelButtonControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreateEditTextControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreatePopupListControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  // A slider does not clamp, unlike the scroll bar: with a maximum of 100, SetValue(150) makes it
  // report 150.
  details::OVControlImp* CreateSliderControlImp(OVControl* c) override { return new ControlImp(c); }
  details::OVControlImp* CreateStepperControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreateProgressBarControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVProgressBarCoreImp* CreateProgressBarCoreImp(OVProgressBar* bar) override {
    return new ProgressCoreImp(bar);
  }
  // Tab controls agree to add and remove tabs while tabsAgree is set, as a platform does;
  // otherwise they refuse, as Linux does.
  details::OVControlImp* CreateTabsControlImp(OVControl* c) override {
    // tabsAgree is copied into the control here, so changing it later affects only controls made
    // afterwards. To change an existing control, set its own tabs field.
    auto* imp = new ControlImp(c);
    imp->tabs = tabsAgree;
    return imp;
  }
  details::OVControlImp* CreateTabStripControlImp(OVControl* c) override {
    auto* imp = new ControlImp(c);
    imp->tabs = tabsAgree;
    return imp;
  }
  details::OVPopupListCoreImp* CreatePopupListCoreImp(OVPopupList* list) override {
    return new PopupCoreImp(this, list);
  }
  // Drag objects keep their image; the drag manager records each drag it is asked to start and
  // fails it, as Linux does.
  details::OVDragObjectImp* CreateDragObjectImp(OVDragObject* d) override {
    return new DragObjectImp(this, d);
  }
  details::OVDragManagerImp* CreateDragManagerImp(OVDragManager*) override {
    return new DragsImp(this);
  }
  details::OVControlImp* CreateBaseControlImp(OVControl* c) override { return new ControlImp(c); }
  details::OVControlImp* CreatePictureControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreatePaneControlImp(OVControl* c) override { return new ControlImp(c); }
  details::OVControlImp* CreatePlacardControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreateSeparatorLineControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreatePrimaryGroupControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreateSplitterBarControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  details::OVControlImp* CreateOpenGLCanvasImp(OVControl* c) override { return new ControlImp(c); }
  details::OVTooltipImp* CreateTooltipImp(OVTooltip*) override { return new TooltipImp(this); }
  details::OVOpenGLContextImp* CreateOpenGLContextImp(OVOpenGLContext*) override {
    return new ContextImp(this);
  }
  // Posts are recorded while postsRecorded is set; the Linux communicator posts nothing.
  details::OVThreadCommunicatorImp* CreateThreadCommunicatorImp(OVThreadCommunicator* c) override {
    // Read at creation: a communicator made before postsRecorded was set keeps the Linux imp for
    // its lifetime.
    if (!postsRecorded) return OVLinPlatformFactory::CreateThreadCommunicatorImp(c);
    return new CommunicatorImp();
  }
  details::OVThreadCommunicatorProxyImp* CreateThreadCommunicatorProxyImp(
      OVThreadCommunicatorProxy* proxy) override {
    // Checks the same flag as the communicator above. Set postsRecorded before both objects are
    // made, so that the two imps are of the same kind.
    if (!postsRecorded) return OVLinPlatformFactory::CreateThreadCommunicatorProxyImp(proxy);
    return new ProxyImp(this);
  }
  details::OVListCoreImp* CreateListCoreImp(OVControl* c) override { return new ListCoreImp(c); }
  details::OVControlImp* CreateHierarchicListControlImp(OVControl* c) override {
    return new ControlImp(c);
  }
  // Hierarchic and flat lists share one core; in its record a child row is told from a plain one
  // by the parent id after the row id.
  details::OVListCoreImp* CreateHierarchicListCoreImp(OVControl* c) override {
    return new ListCoreImp(c);
  }
  // The test's clock while testClock is set, else the real one.
  details::OVSystemTimeImp* CreateSystemTimeImp(OVSystemTime* time) override {
    // Whether the test's clock is used is settled here, but the time is not: ClockImp reads now at
    // each call, so a test moves time on by changing now.
    if (!testClock) return OVLinPlatformFactory::CreateSystemTimeImp(time);
    return new ClockImp(this);
  }
  details::OVBitmapImp* CreateBitmapImp(OVBitmap* b) override { return new BitmapImp(this, b); }
  details::OVColourPickerImp* CreateColourPickerImp(OVColourPicker* picker) override {
    return new PickerImp(this, picker);
  }
  details::OVDisplayManagerImp* CreateDisplayManagerImp(OVDisplayManager*) override {
    return new DisplaysImp(this);
  }
  // Menus accept their items (recording_menu_imp.h).
  details::OVMenuImp* CreateMenuImp(OVMenu* menu) override { return new MenuImp(menu); }
  details::OVMenuImp* CreateContextualMenuImp(OVMenu* menu) override {
    // Passes the address and not the value, so a choice set after the menu was made still counts
    // when it is shown. Ids queued in ContextualMenuChoices come before it.
    return new ContextualMenuImp(menu, &contextualMenuChoice);
  }
  // Real files; dialogs and folder scans answer dialogFiles and scanFiles (FilesImp below).
  details::OVFileManagerImp* CreateFileManagerImp(OVFileManager* manager) override {
    return new FilesImp(this, manager);
  }
  details::OVFolderScannerImp* CreateFolderScannerImp(OVFolderScanner* scanner) override {
    return new ScannerImp(this, scanner);
  }
  details::OVClipboardImp* CreateClipboardImp(OVClipboard* c) override {
    return new ClipboardImp(this, c);
  }
  void Beep() override { ++beeps; }

  // A bitmap that keeps its pixels (row by row) and loads whatever it is asked to while
  // bitmapsLoad is set, counting the loads.
  class BitmapImp : public details::OVLinBitmapImp {
   public:
    BitmapImp(RecordingPlatform* p, OVBitmap* owner) : OVLinBitmapImp(owner), p_(p) {}
    // Gives every pixel the default colour, so a bitmap set up again loses its contents: 4 by 3
    // makes 12 pixels. The casts come before the multiplication so that the product is not
    // computed in 32-bit signed arithmetic; w and h must not be negative, as a negative number
    // would turn into a huge size.
    void SetupNativeBitmap(int32_t w, int32_t h) override {
      width = w;
      height = h;
      pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), OVColour{});
    }
    // Reads no file: it logs, counts and answers. The size and pixels stay as they were, so pixel
    // access still needs SetupNativeBitmap first. The count goes up for refused loads as well.
    bool GetImageResource(const std::string& path) override {
      p_->log.push_back("Load " + path);
      ++p_->bitmapLoads;
      return p_->bitmapsLoad;
    }
    // Adds to the same bitmapLoads as the plain load; only the log line, LoadGL instead of Load,
    // tells the two apart.
    bool GetImageResourceForOpenGL(const std::string& path) override {
      p_->log.push_back("LoadGL " + path);
      ++p_->bitmapLoads;
      return p_->bitmapsLoad;
    }
    // Has its own answer flag, which starts false, and does not add to bitmapLoads.
    bool GetSystemBitmap(int32_t id) override {
      p_->log.push_back("System " + std::to_string(id));
      return p_->systemBitmapsLoad;
    }
    // Needs x in 0 to width - 1 and y in 0 to height - 1, as the index goes to the vector without
    // a check. An x equal to width already names the first pixel of the next row.
    void GetPixel(int32_t x, int32_t y, OVColour& c) override { c = pixels[Index(x, y)]; }
    void SetPixel(int32_t x, int32_t y, const OVColour& c) override { pixels[Index(x, y)] = c; }
    // Assigning as many pixels as there are keeps the size; a bitmap that was not set up stays
    // empty.
    void FillEntireBitmap(const OVColour& c) override { pixels.assign(pixels.size(), c); }
    // Only the request is recorded: SetPixel goes on working after it, so a test has to look in
    // the log to see that the framework asked in the right order.
    bool MakeReadOnly() override {
      p_->log.push_back("MakeReadOnly");
      return true;
    }
    bool MakeReadWrite() override {
      p_->log.push_back("MakeReadWrite");
      return true;
    }
    // Copies only from another BitmapImp of the same width and height; otherwise the pixels stay
    // as they are and nothing is reported. Both sides are compared because a 4 by 2 and a 2 by 4
    // bitmap each have 8 pixels in a different layout.
    void CopyData(const details::OVBitmapImp& other) override {
      if (auto* from = dynamic_cast<const BitmapImp*>(&other)) {
        if (from->width == width && from->height == height) pixels = from->pixels;
      }
    }
    // Row by row from the top-left pixel: with a width of 10, x 2 and y 3 give 3 * 10 + 2 = 32.
    size_t Index(int32_t x, int32_t y) const {
      return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
    // 0 until SetupNativeBitmap; loading does not fill them.
    int32_t width = 0, height = 0;
    std::vector<OVColour> pixels;

   private:
    // Not owned; the platform has to outlive the bitmap.
    RecordingPlatform* p_;
  };
  class ProgressCoreImp : public details::OVLinProgressBarCoreImp {
   public:
    using OVLinProgressBarCoreImp::OVLinProgressBarCoreImp;
    // Kept on the core itself and not logged, so a test reads the field or asks
    // AreYouIndeterminate.
    void SetIndeterminateState(bool state) override { indeterminate = state; }
    bool AreYouIndeterminate() override { return indeterminate; }
    bool indeterminate = false;
  };
  // A pop-up-list core that logs what the list tells it.
  class PopupCoreImp : public details::OVLinPopupListCoreImp {
   public:
    PopupCoreImp(RecordingPlatform* p, OVPopupList* list) : OVLinPopupListCoreImp(list), p_(p) {}
    void SetupNativeControl() override { p_->log.push_back("Popup setup"); }
    // GetText hands the text back through its argument, hence the local string.
    void AppendAnItem(const OVPopupListItem& item) override {
      std::string text;
      item.GetText(text);
      p_->log.push_back("Popup append " + text);
    }
    // The index is logged just as the list passed it, without a check or a change of base.
    void DeleteAnItem(uint32_t index) override {
      p_->log.push_back("Popup delete " + std::to_string(index));
    }
    void DeleteAllItems() override { p_->log.push_back("Popup delete all"); }
    void SetItemText(uint32_t index, const std::string& text) override {
      p_->log.push_back("Popup text " + std::to_string(index) + " " + text);
    }
    // Disabling the item with index 2 logs "Popup enabled 2 0".
    void SetEnabled(uint32_t index, bool enabled) override {
      p_->log.push_back("Popup enabled " + std::to_string(index) + " " + (enabled ? "1" : "0"));
    }

   private:
    RecordingPlatform* p_;
  };
  class DragObjectImp : public details::OVLinDragObjectImp {
   public:
    DragObjectImp(RecordingPlatform* p, OVDragObject* owner) : OVLinDragObjectImp(owner), p_(p) {}
    // Keeps a copy of the image in the platform's fields, so a test can look at it after the
    // bitmap and the drag object are gone. A second call overwrites the first: only the last image
    // is kept.
    bool SetDragImage(const OVBitmap& bitmap, const OVPoint& hotSpot) override {
      p_->dragImageWidth = bitmap.GetWidth();
      p_->dragImageHeight = bitmap.GetHeight();
      // The cast gives null when the bitmap has no implementation or one that is not a BitmapImp.
      // The pixels are then left empty while the width and height are still recorded.
      auto* pixels = dynamic_cast<const BitmapImp*>(bitmap.GetImplementation());
      p_->dragPixels = pixels ? pixels->pixels : std::vector<OVColour>();
      p_->dragHotSpot = hotSpot;
      return true;
    }

   private:
    RecordingPlatform* p_;
  };
  class DragsImp : public details::OVDragManagerImp {
   public:
    explicit DragsImp(RecordingPlatform* p) : p_(p) {}
    // Adds one entry to each of drags, dragTexts and dragActions, so the same index in all three
    // describes the same drag. A new early return must not come between them.
    int32_t StartDrag(const OVDragStartInfo&, OVDragObject& drag) override {
      p_->drags.push_back(drag.GetDragData());
      // Starts empty, and the result of CopyStandardText is not looked at: a drag that supplies no
      // text still adds an entry, which keeps the lists in step.
      std::string text;
      drag.CopyStandardText(text);
      p_->dragTexts.push_back(text);
      p_->dragActions.push_back(drag.allowedActions);
      // Everything is recorded before this answer, so a test can check what would have been
      // dragged although no drag takes place.
      return details::OVLinDragManagerImp::kDragNotStarted;
    }

   private:
    RecordingPlatform* p_;
  };
  class ClockImp : public details::OVSystemTimeImp {
   public:
    explicit ClockImp(RecordingPlatform* p) : p_(p) {}
    // Reads the platform's now on each call and does not advance it, so two calls without a change
    // in between give the same time.
    int64_t GetTheCurrentTime() override { return p_->now; }

   private:
    RecordingPlatform* p_;
  };
  class PickerImp : public details::OVColourPickerImp {
   public:
    PickerImp(RecordingPlatform* p, OVColourPicker* owner) : OVColourPickerImp(owner), p_(p) {}
    // Logs the starting colour as red, green, blue and alpha; 255, 0, 0, 255 gives "Picker
    // 255,0,0,255".
    void Show(OVWindow*, const OVColour& c) override {
      p_->log.push_back("Picker " + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
                        std::to_string(c.blue) + "," + std::to_string(c.alpha));
      // Lets the test act as the user through picker->Pick. The pointer is not owned and is good
      // only as long as this imp lives.
      p_->picker = this;
    }
    // Leaves the platform's picker pointer set, so a test can still call Pick after the dialog was
    // hidden.
    void Hide() override { p_->log.push_back("Picker hidden"); }
    // What the user does in the dialog.
    void Pick(const OVColour& c) { GetOwner()->HandleColourChanged(c); }

   private:
    RecordingPlatform* p_;
  };
  // A system clipboard of this process: a synchronisation replaces what it holds by the blocks
  // added since the last one.
  class ClipboardImp : public details::OVClipboardImp {
   public:
    ClipboardImp(RecordingPlatform* p, OVClipboard* owner) : OVClipboardImp(owner), p_(p) {}
    // The number of synchronisations is counted even when nothing was added, so a test can tell an
    // empty one from none at all.
    bool Synchronise() override {
      ++p_->clipboardSynchronisations;
      // Set from this round's additions alone: a synchronisation without added blocks makes
      // GetCustomData fail, even if the one before it had some.
      p_->clipboardHolds = HasAddedData();
      p_->clipboard = GetAddedData();
      if (HasAddedText()) {
        p_->clipboardHoldsText = true;
        p_->clipboardText = GetAddedText();
      }
      return true;
    }
    bool DoYouHaveText() override { return p_->clipboardHoldsText; }
    // When there is no text the caller's string is left as it was.
    bool GetText(std::string& text) override {
      if (!p_->clipboardHoldsText) return false;
      text = p_->clipboardText;
      return true;
    }
    // Hands out a copy of the held blocks; on failure data is left untouched.
    bool GetCustomData(details::OVDragData& data) override {
      if (!p_->clipboardHolds) return false;
      data = p_->clipboard;
      return true;
    }

   private:
    RecordingPlatform* p_;
  };
  class DisplaysImp : public details::OVLinDisplayManagerImp {
   public:
    explicit DisplaysImp(RecordingPlatform* p) : p_(p) {}
    // Logged whether or not windowCallsLogged is set, in the order top, left, bottom, right. The
    // rectangle has no influence on the answer.
    uint32_t GetDisplayForRect(const OVRect& r) override {
      p_->log.push_back("DisplayForRect " + std::to_string(r.top) + "," + std::to_string(r.left) +
                        "," + std::to_string(r.bottom) + "," + std::to_string(r.right));
      return p_->displayId;
    }
    // Adds nothing to the log, unlike the lookup by rectangle.
    uint32_t GetDisplayForPoint(const OVPoint&) override { return p_->displayForPoint; }
    // Every display but 0 has the platform's working bounds while displaysHaveBounds is set.
    bool GetDisplayWorkingBounds(uint32_t id, OVRect& rect) override {
      // Comes before the test below so that a request which fails is logged too.
      if (p_->windowCallsLogged) p_->log.push_back("WorkingBounds " + std::to_string(id));
      // Both display answers, displayId and displayForPoint, start as 0, so setting
      // displaysHaveBounds alone is not enough: a test must also give the display an id other than
      // 0. On failure rect is left untouched.
      if (!p_->displaysHaveBounds || id == 0) return false;
      rect = p_->displayWorkingBounds;
      return true;
    }
    // There is nothing to free; the line lets a test match ids that were asked for with ids that
    // were given back.
    void DisposeDisplayID(uint32_t id) override {
      if (p_->windowCallsLogged) p_->log.push_back("Dispose " + std::to_string(id));
    }

   private:
    RecordingPlatform* p_;
  };

  // A control that keeps its bounds, value, range, text, visibility, focus and best size as a
  // platform would.
  class ControlImp : public details::OVLinControlImp {
   public:
    explicit ControlImp(OVControl* owner) : OVLinControlImp(owner) {}
    // Takes over the starting state from the parameters. Whether the control is enabled is not
    // among them: it stays false until Enable is called.
    void SetupNativeControl(OVWindow*, const details::OVControlParams& params) override {
      bounds = params.bounds;
      text = params.title;
      value = params.value;
      minimum = params.minimum;
      maximum = params.maximum;
      small = params.small;
      // Parameters arrive as the base type, so the casts find out whether a slider or a tab
      // control is being set up. For other controls both give null and the fields keep their
      // zeros.
      if (auto* slider = dynamic_cast<const details::OVSliderControlParams*>(&params)) {
        tickCount = slider->tickCount;
        thumbStyle = slider->thumbStyle;
      }
      if (auto* tab = dynamic_cast<const details::OVTabControlParams*>(&params)) {
        // The tab list is a pointer that may be null, which counts as no tabs.
        tabEntries = tab->tabs ? tab->tabs->size() : 0;
        if (tab->tabs)
          for (const OVTabContentEntry& entry : *tab->tabs) tabLabels.push_back(entry.label);
      }
    }
    void SetSliderSmallStep(int32_t step) override { smallStep = step; }
    void SetSliderLargeStep(int32_t step) override { largeStep = step; }
    // A tab control's active tab is its value.
    uint32_t GetActiveTab() override { return tabs ? static_cast<uint32_t>(value) : 0; }
    // Only answers with the flag; tabEntries and tabLabels still describe the tabs given at setup.
    bool AddTab(uint32_t) override { return tabs; }
    bool RemoveTab(uint32_t) override { return tabs; }
    // Fills both lists together, so panesCreated[i] is the tab of createdPanes[i]. The panes are
    // not owned and may be gone by the time a test looks.
    void HandleNewTabPaneCreated(uint32_t tab, OVPane* pane) override {
      panesCreated.push_back(tab);
      createdPanes.push_back(pane);
    }
    // The content rectangle a tab control reports, while tabContentGiven is set.
    void GetTabContentRect(OVRect& rect) override {
      if (tabContentGiven) rect = tabContent;
    }
    void SetText(const std::string& t) override { text = t; }
    void GetText(std::string& t) override { t = text; }
    void SetTooltip(const std::string& t) override { tooltip = t; }
    void SetFontAlignment(uint32_t a) override { alignment = a; }
    // Stored as a number, so a test compares it with the font type cast to uint32_t.
    void SetFontType(OVControlFontType type) override { fontType = static_cast<uint32_t>(type); }
    bool AreYouEnabled() override { return enabled; }
    void Enable() override { enabled = true; }
    void Disable() override { enabled = false; }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    // Hidden, shown and latently visible all come from one flag, so the state of a parent control
    // plays no part here.
    bool AreYouHidden() override { return !visible; }
    bool AreYouLatentlyVisible() override { return visible; }
    bool AreYouFocussed() override { return focussed; }
    // Sets this control's flag only. It does not take the focus away from another control, so two
    // can report it until ClearKeyboardFocus is called on one.
    void SetKeyboardFocus() override { focussed = true; }
    void ClearKeyboardFocus() override { focussed = false; }
    void SetAcceptsFocus(bool accepts) override { acceptsFocus = accepts; }
    void EnableDragAndDrop(bool enable) override { dragAndDrop = enable; }
    bool IsDragAndDropEnabled() override { return dragAndDrop; }
    void TrackMouseEnterExit(bool track) override { tracksEnterExit = track; }
    void SetScrollThumbSize(int32_t size) override { thumbSize = size; }
    // The two overloads fill separate fields, and setting one does not clear the other.
    void SetContainer(OVControl* c) override { containerControl = c; }
    void SetContainer(OVWindow* w) override { containerWindow = w; }
    // Fails until a test sets hasBestSize, and then leaves size untouched, so callers must have a
    // fallback.
    bool GetBestSize(OVPoint& size) override {
      if (!hasBestSize) return false;
      size = bestSize;
      return true;
    }
    // OVRect lists top, left, bottom, right, so y comes before x. The size is kept: MoveTo(5, 7)
    // on {10, 20, 40, 80} gives {7, 5, 7 + 30, 5 + 60} = {7, 5, 37, 65}. The right-hand side is
    // worked out in full before bounds changes.
    void MoveTo(int32_t x, int32_t y) override {
      bounds = {y, x, y + (bounds.bottom - bounds.top), x + (bounds.right - bounds.left)};
    }
    OVRect GetBounds() override { return bounds; }
    void GetBounds(OVRect& rect) override { rect = bounds; }
    void SetBounds(const OVRect& rect) override { bounds = rect; }
    // The arguments come as left, top, bottom, right, but OVRect wants top first, so the first two
    // change places.
    void SetBounds(int32_t left, int32_t top, int32_t bottom, int32_t right) override {
      bounds = {top, left, bottom, right};
    }
    // The top-left corner stays where it is: with left 5 and top 7, Resize(100, 20) gives right
    // 105 and bottom 27.
    void Resize(int32_t width, int32_t height) override {
      bounds.right = bounds.left + width;
      bounds.bottom = bounds.top + height;
    }
    int32_t GetWidth() override { return bounds.right - bounds.left; }
    int32_t GetHeight() override { return bounds.bottom - bounds.top; }
    void SetWidth(int32_t width) override { bounds.right = bounds.left + width; }
    void SetHeight(int32_t height) override { bounds.bottom = bounds.top + height; }
    // Shifts all four edges: {7, 5, 37, 65} moved by dx 3 and dy -2 becomes {5, 8, 35, 68}.
    void Move(int32_t dx, int32_t dy) override {
      bounds = {bounds.top + dy, bounds.left + dx, bounds.bottom + dy, bounds.right + dx};
    }
    // A null bitmap counts as a call too, but the width and height of the last real image stay, so
    // they alone do not show that an image was removed.
    void SetImage(const OVBitmap* bitmap) override {
      ++imagesShown;
      if (bitmap) {
        imageWidth = bitmap->GetWidth();
        imageHeight = bitmap->GetHeight();
      }
    }
    void SetImageAlignment(uint32_t a, int32_t dx, int32_t dy) override {
      imageAlignment = a;
      imageDx = dx;
      imageDy = dy;
    }
    void SetTextPlacement(uint32_t placement) override { textPlacement = placement; }
    // Counted and not carried out: nothing is drawn, and several requests in a row are not merged.
    void RequestRedraw() override { ++redraws; }
    int32_t GetValue() override { return value; }
    // With the range 10 to 100, a clamping control turns 150 into 100 and 3 into 10. The minimum
    // is applied last, so it wins when the maximum lies below it: 10 to 5 gives 10 for any value.
    void SetValue(int32_t v) override {
      value = clampsValue ? std::max(minimum, std::min(v, maximum)) : v;
    }
    int32_t GetMinValue() override { return minimum; }
    void SetMinValue(int32_t v) override { minimum = v; }
    int32_t GetMaxValue() override { return maximum; }
    void SetMaxValue(int32_t v) override {
      maximum = v;
      // Runs after the new maximum is stored, so the value is pulled in at once: a value of 80
      // becomes 50 when the maximum drops to 50.
      if (clampsValue) SetValue(value);
    }

    // These fields are public so that a test can read what the framework set and prepare what the
    // control should report.
    OVRect bounds;
    int32_t value = 0, minimum = 0, maximum = 0;
    bool clampsValue = false;
    // Starts false, unlike visible: a control counts as enabled only after the framework called
    // Enable.
    bool enabled = false;
    bool visible = true;
    bool focussed = false;
    bool acceptsFocus = false;
    bool dragAndDrop = false;
    bool tracksEnterExit = false;
    bool hasBestSize = false;
    OVPoint bestSize;
    int32_t thumbSize = 0;
    uint8_t small = 0;
    // Not owned; whichever container was set last in each field.
    OVControl* containerControl = nullptr;
    OVWindow* containerWindow = nullptr;
    std::string text, tooltip;
    uint32_t alignment = 0, fontType = 0;
    int imagesShown = 0, redraws = 0;
    uint32_t tickCount = 0, thumbStyle = 0;
    int32_t smallStep = 0, largeStep = 0;
    bool tabs = false;
    // Set from the parameters and not changed by AddTab or RemoveTab.
    size_t tabEntries = 0;
    std::vector<std::string> tabLabels;
    std::vector<uint32_t> panesCreated;
    std::vector<OVPane*> createdPanes;
    bool tabContentGiven = false;
    OVRect tabContent;
    uint32_t imageWidth = 0, imageHeight = 0;
    uint32_t imageAlignment = 0, textPlacement = 0;
    int32_t imageDx = 0, imageDy = 0;
  };
  // A tooltip whose platform calls are logged.
  class TooltipImp : public details::OVTooltipImp {
   public:
    explicit TooltipImp(RecordingPlatform* p) : p_(p) {}
    // The two Display overloads log different lines, so a test can tell a window's tooltip from a
    // control's.
    void Display(OVWindow*) override { p_->log.push_back("Tooltip display window"); }
    void Display(OVControl*) override { p_->log.push_back("Tooltip display control"); }
    void Hide() override { p_->log.push_back("Tooltip hide"); }
    void HideImmediately() override { p_->log.push_back("Tooltip hide now"); }

   private:
    RecordingPlatform* p_;
  };
  // A context that is made current while contextsCurrent is set; swaps and viewports logged.
  class ContextImp : public details::OVLinOpenGLContextImp {
   public:
    explicit ContextImp(RecordingPlatform* p) : p_(p) {}
    // Read at each call, so a test can let a context work at first and fail later.
    bool MakeCurrentContext() override { return p_->contextsCurrent; }
    // Logged even while contextsCurrent is false, which lets a test show that the framework does
    // not swap after a failed MakeCurrentContext.
    void SwapBuffers() override { p_->log.push_back("Swap"); }
    void SetupViewport(OVControl*) override { p_->log.push_back("Viewport"); }

   private:
    RecordingPlatform* p_;
  };
  // A communicator that can post, and a proxy that records what it posts.
  class CommunicatorImp : public details::OVThreadCommunicatorImp {
   public:
    // There is no native channel to open, since posts are recorded and not delivered.
    void Initialise() override {}
    // Makes a new proxy on each call; the shared pointer is the only thing that keeps it alive, as
    // the communicator holds no reference.
    std::shared_ptr<OVThreadCommunicatorProxy> CreateThreadProxy() override {
      return std::make_shared<OVThreadCommunicatorProxy>();
    }
  };
  class ProxyImp : public details::OVThreadCommunicatorProxyImp {
   public:
    explicit ProxyImp(RecordingPlatform* p) : p_(p) {}
    // Copies the bytes, since the caller's buffer need not live longer than the call. size counts
    // bytes, so data must point at that many; a size of 0 records an empty block. Nothing is
    // delivered: a test that wants the message handled has to do so from posts.
    void PostAMessage(uint32_t id, const void* data, size_t size) override {
      const auto* bytes = static_cast<const uint8_t*>(data);
      p_->posts.push_back({id, std::vector<uint8_t>(bytes, bytes + size)});
    }

   private:
    RecordingPlatform* p_;
  };

  // A list core that keeps the user's selection and records what the list told it, one line
  // per call ("AppendColumn 7 20", "AppendRow 4 2", "Collapsed 4 1", "Icon 7 4", ...); it
  // answers like the Linux core unless a test sets the answers below.
  class ListCoreImp : public details::OVLinListCoreImp {
   public:
    using OVLinListCoreImp::OVLinListCoreImp;
    // Logs the id and width only, so the column object need not outlive the call.
    void AppendColumn(const OVListColumn& column, int width) override {
      Note("AppendColumn " + std::to_string(column.GetID()) + " " + std::to_string(width));
    }
    void DeleteColumn(const uint32_t& column) override {
      Note("DeleteColumn " + std::to_string(column));
    }
    void AppendRow(uint32_t row) override { Note("AppendRow " + std::to_string(row)); }
    // The row comes first and its parent second: row 4 under row 2 gives "AppendRow 4 2".
    void AppendRow(uint32_t row, uint32_t parent) override {
      Note("AppendRow " + std::to_string(row) + " " + std::to_string(parent));
    }
    // The request is noted and then refused, so the list has to cope with a core that cannot move
    // rows.
    bool MoveRow(const uint32_t& row, const uint32_t& target) override {
      Note("MoveRow " + std::to_string(row) + " " + std::to_string(target));
      return false;
    }
    // Noted before the answer, so refused swaps appear in calls as well. The core keeps no rows,
    // so there is nothing to exchange here.
    bool SwapRows(const uint32_t& a, const uint32_t& b) override {
      Note("SwapRows " + std::to_string(a) + " " + std::to_string(b));
      return swapAnswer;
    }
    // The line holds the count first and then the row. A test sets deleteAnswer to choose whether
    // the list sees success or refusal.
    bool DeleteRows(uint32_t count, const uint32_t& row) override {
      Note("DeleteRows " + std::to_string(count) + " " + std::to_string(row));
      return deleteAnswer;
    }
    // Leaves the selection fields alone; a test that wants them cleared with the rows has to see
    // the list do it.
    void DeleteAllRows() override {
      ++clears;
      Note("DeleteAllRows");
    }
    void Refresh() override { Note("Refresh"); }
    // scrolledTo keeps the last target only, while calls has them all. The flag is an unsigned
    // char, which to_string prints as a number and not as a character.
    void ScrollToRow(const uint32_t& row, const unsigned char& flag) override {
      scrolledTo = row;
      Note("ScrollToRow " + std::to_string(row) + " " + std::to_string(flag));
    }
    void SetText(const OVListCellID& cell, const std::string& text) override {
      Note("SetText " + std::to_string(cell.column) + " " + std::to_string(cell.row) + " " + text);
    }
    uint32_t GetSelectedRow() override { return selected; }
    // Changes the selection and notes the call. A test that plays the user writes selected
    // directly, which adds no line.
    void SetSelectedRow(const uint32_t& row) override {
      selected = row;
      Note("SetSelectedRow " + std::to_string(row));
    }
    std::vector<uint32_t> GetSelectedRows() override { return selectedRows; }
    // Kept apart from selected: setting one does not change the other, and this call adds no line
    // to calls.
    void SetSelectedRows(const std::vector<uint32_t>& rows) override { selectedRows = rows; }
    bool SetupListCellIcon(const OVListCellID& cell, const OVBitmap&) override {
      Note("Icon " + std::to_string(cell.column) + " " + std::to_string(cell.row));
      return true;
    }
    bool SetColumnHeaderText(const uint32_t& column, const std::string& text) override {
      Note("Header " + std::to_string(column) + " " + text);
      return false;
    }
    void SetColumnIsResizeable(uint32_t column, unsigned char resizeable) override {
      Note("Resizeable " + std::to_string(column) + " " + std::to_string(resizeable));
    }
    void SetColumnWidth(uint32_t column, int32_t width) override {
      Note("Width " + std::to_string(column) + " " + std::to_string(width));
    }
    void SetMinimumColumnWidth(uint32_t column, int32_t width) override {
      Note("MinWidth " + std::to_string(column) + " " + std::to_string(width));
    }
    void SetMaximumColumnWidth(uint32_t column, int32_t width) override {
      Note("MaxWidth " + std::to_string(column) + " " + std::to_string(width));
    }
    void SetRowNodeCollapsedState(const uint32_t& row, unsigned char collapsed) override {
      Note("Collapsed " + std::to_string(row) + " " + std::to_string(collapsed));
    }
    // Answers -1 until a test sets rowWidth; the same width is given for any cell.
    int32_t CalculateRowWidth(const OVListCellID& cell) override {
      Note("CalculateRowWidth " + std::to_string(cell.column) + " " + std::to_string(cell.row));
      return rowWidth;
    }
    // Counted only, so these changes do not show among the lines in calls.
    void ListDisplayStateChanged() override { ++displayChanges; }
    void HandleMouseExited() override { Note("MouseExited"); }
    void EnableDragAndDrop(unsigned char enable) override {
      Note("DragAndDrop " + std::to_string(enable));
    }
    // The recorded lines that start with prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
      // Keeps the order of the calls. The match is by characters and not by words: "AppendRow 4"
      // also finds "AppendRow 42". A call shorter than the prefix does not match, and an empty
      // prefix returns them all.
      std::vector<std::string> found;
      for (const std::string& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
      return found;
    }

    // A test sets these to play the user's selection; the list changes them through the setters
    // above.
    uint32_t selected = 0, scrolledTo = 0;
    std::vector<uint32_t> selectedRows;
    int clears = 0;
    int displayChanges = 0;
    std::vector<std::string> calls;
    bool swapAnswer = false;
    bool deleteAnswer = false;
    int32_t rowWidth = -1;

   private:
    // Lines go to this core's own calls and not to the platform's log, so two lists do not mix,
    // but their order against window calls is not recorded.
    void Note(const std::string& call) { calls.push_back(call); }
  };

  // One list for all imps that log here, in call order, so a test can check the order across
  // windows, dialogs, cursors and files. It is not cleared by the platform; a test clears it
  // between steps if it wants only the new lines.
  std::vector<std::string> log;
  // The drags started (their data, standard text and allowed actions) and the last drag image.
  std::vector<details::OVDragData> drags;
  // Runs in step with drags and dragActions, with an empty string for a drag without text.
  std::vector<std::string> dragTexts;
  std::vector<uint32_t> dragActions;
  uint32_t dragImageWidth = 0, dragImageHeight = 0;
  // Row by row, dragImageWidth pixels to a row; empty when the image was not a BitmapImp.
  std::vector<OVColour> dragPixels;
  OVPoint dragHotSpot;
  // Whether tab controls made now agree to add and remove tabs.
  bool tabsAgree = false;
  // Whether OpenGL contexts can be made current.
  bool contextsCurrent = false;
  // Whether thread communicators made now can post, and what was posted (id and bytes).
  bool postsRecorded = false;
  // Owns its bytes, so it stays readable after the poster's data is gone.
  struct Post {
    uint32_t id;
    std::vector<uint8_t> bytes;
  };
  std::vector<Post> posts;
  // The system time in milliseconds, while testClock is set.
  bool testClock = false;
  // Stands still unless the test changes it.
  int64_t now = 0;
  // Bitmaps: whether loads succeed, how many were asked for, whether system bitmaps exist.
  bool bitmapsLoad = true;
  // Counts plain and OpenGL loads together, successful or not; system bitmaps are left out.
  int bitmapLoads = 0;
  bool systemBitmapsLoad = false;
  // The last picker shown, and the display every rectangle is on.
  PickerImp* picker = nullptr;
  uint32_t displayId = 0;
  // The display under every point, and the working bounds of every display.
  uint32_t displayForPoint = 0;
  bool displaysHaveBounds = false;
  OVRect displayWorkingBounds;
  // The system clipboard's blocks (while clipboardHolds), how often it was synchronised, and
  // how often the system beeped.
  details::OVDragData clipboard;
  bool clipboardHolds = false;
  // The system clipboard's text, once some was synchronised.
  bool clipboardHoldsText = false;
  std::string clipboardText;
  int clipboardSynchronisations = 0;
  int beeps = 0;
  // The outer rectangle every window reports.
  OVRect structureBounds;
  // The content rectangle every window reports while windowContent is set (otherwise the
  // caller's rectangle is left as it is, as on Linux), and the control every window has focused.
  bool windowContent = false;
  // Whether window creation, destruction, moves, bounds and buttons are logged as well.
  bool windowCallsLogged = false;
  OVRect contentBounds;
  // Not owned; a test that sets it has to clear it before the control is destroyed if a window may
  // still ask.
  OVControl* focussedControl = nullptr;
  // Whether the windows made count as the active one, and as visible.
  bool windowsActive = false;
  bool windowsVisible = false;
  // What the user does while a dialog's modal loop runs (nothing: the loop just returns).
  std::function<void(OVDialog*)> onModalLoop;
  // Set when a modal loop starts and kept after it returns, so it shows the last dialog run and
  // not whether one is running.
  OVDialog* modalDialog = nullptr;
  // The button index every message box answers, or a choice from the box's own texts.
  int32_t messageBoxAnswer = 0;
  // When set, it is used in place of messageBoxAnswer, which lets one test answer several boxes
  // differently.
  std::function<int32_t(const std::string& message, const std::string& button1,
                        const std::string& button2)>
      chooseButton;
  // What the user picks in file dialogs: the open and save dialogs answer the first path that
  // the dialog's predicate (when given) accepts, the multi-file dialog every such path, the
  // folder chooser the first path; with no path a dialog fails, as on Linux. dialogAccepted is
  // the confirmation they report. The last open dialog's predicate is kept for the test.
  std::vector<std::string> dialogFiles;
  // Written to the caller only when a dialog succeeds, so a test can have a dialog that returns
  // true but reports another confirmation.
  int32_t dialogAccepted = 1;
  // Replaced by each open or save dialog; a save dialog has no predicate and leaves it empty, so
  // check it before calling it.
  OVFileAcceptPredicate lastPredicate;
  // The entries a folder scan offers, in order, until its predicate stops it.
  std::vector<std::string> scanFiles;
  // The item id a contextual menu reports as chosen when shown; 0 dismisses it.
  uint32_t contextualMenuChoice = 0;
  // The modifier keys held and the mouse's global position the event manager reports.
  uint32_t modifierKeys = 0;
  OVPoint mousePosition;

 private:
  // Logs part of its calls unconditionally and the rest through Log. Tests steer it through the
  // platform's fields, which all windows share; only the content rectangle is kept per window.
  class WindowImp : public details::OVLinWindowImp {
   public:
    explicit WindowImp(RecordingPlatform* p) : p_(p) {}
    // Logged even without windowCallsLogged. It does not change windowsVisible, so AreYouVisible
    // goes on giving the test's answer.
    void Show() override { p_->log.push_back("Show"); }
    void Hide() override { p_->log.push_back("Hide"); }
    bool AreYouActive() override { return p_->windowsActive; }
    bool AreYouVisible() override { return p_->windowsVisible; }
    void GetStructureBounds(OVRect& rect) override { rect = p_->structureBounds; }
    // The test's content rectangle while windowContent is set; otherwise, as a platform
    // would, the bounds the native window was made with (or last given).
    void GetContentBounds(OVRect& rect) override {
      // The test's rectangle wins over the window's own. With neither, as before
      // CreateNativeWindow, rect is left untouched, so callers must pass one that already has a
      // value.
      if (p_->windowContent)
        rect = p_->contentBounds;
      else if (created_)
        rect = content_;
    }
    bool CreateNativeWindow(int32_t type, uint32_t flags, const OVRect& bounds,
                            const std::string& title, OVWindow* parent) override {
      // From here on GetContentBounds reports content_, which is why the flag and the rectangle
      // are set together and do not depend on logging.
      created_ = true;
      content_ = bounds;
      // A window of type 2 with flags 5, bounds 10, 20, 110, 220, the title Main and a parent
      // gives "CreateNative 2 5 10,20,110,220 Main parent".
      Log("CreateNative " + std::to_string(type) + " " + std::to_string(flags) + " " +
          Text(bounds) + " " + title + (parent ? " parent" : ""));
      return true;
    }
    void DestroyNativeWindow() override {
      // The suffix tells a destruction that is part of closing the window from any other.
      Log(std::string("DestroyNative") + (closing ? " closing" : ""));
    }
    void Minimise() override { Log("Minimise"); }
    void Maximise() override { Log("Maximise"); }
    void MoveTo(int16_t x, int16_t y, bool) override {
      Log("MoveTo " + std::to_string(x) + "," + std::to_string(y));
    }
    void SetContentBounds(const OVRect& r) override {
      Log("Content " + Text(r));
      // Before the native window exists the rectangle is logged but not kept, since
      // CreateNativeWindow supplies the first one.
      if (created_) content_ = r;
    }
    // Logged only: GetStructureBounds still answers the test's structureBounds afterwards, and the
    // content rectangle does not follow.
    void SetStructureBounds(const OVRect& r) override { Log("Structure " + Text(r)); }
    void SetDefaultButton(OVPushButton*) override { Log("DefaultButton"); }
    void SetCancelButton(OVPushButton*) override { Log("CancelButton"); }
    OVControl* GetFocussedControl() override { return p_->focussedControl; }
    void RecalculateTabLoop() override { Log("TabLoop"); }
    // The gate for the optional lines: a test that compares the whole log without
    // windowCallsLogged does not see them, so a new window call that should stay optional has to
    // go through here.
    void Log(const std::string& line) {
      if (p_->windowCallsLogged) p_->log.push_back(line);
    }
    // Prints top, left, bottom, right, the same order as the DisplayForRect line.
    static std::string Text(const OVRect& r) {
      return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) +
             "," + std::to_string(r.right);
    }

   private:
    RecordingPlatform* p_;
    bool created_ = false;
    OVRect content_;
  };
  class EventsImp : public details::OVLinEventManagerImp {
   public:
    explicit EventsImp(RecordingPlatform* p) : p_(p) {}
    // Returns as soon as the callback does; no events are processed. The log line and modalDialog
    // come before the callback, so the callback can use both, and lines logged inside it follow
    // "RunModal".
    void RunModalLoopForDialog(OVDialog* dialog) override {
      p_->log.push_back("RunModal");
      p_->modalDialog = dialog;
      // Calling an empty std::function would throw, hence the check.
      if (p_->onModalLoop) p_->onModalLoop(dialog);
    }
    // Only logs, and does not cut onModalLoop short: a callback that closes the dialog carries on
    // to its own end.
    void EndModalLoopForDialog(OVDialog*) override { p_->log.push_back("EndModal"); }
    uint32_t GetCurrentModifierKeys() override { return p_->modifierKeys; }
    OVPoint GetGlobalMousePosition() override { return p_->mousePosition; }

   private:
    RecordingPlatform* p_;
  };
  class CursorsImp : public details::OVCursorManagerImp {
   public:
    explicit CursorsImp(RecordingPlatform* p) : p_(p) {}
    // Logs the type as a number and reports success, so the caller takes the cursor as changed.
    bool SetSystemCursor(uint32_t type) override {
      p_->log.push_back("Cursor " + std::to_string(type));
      return true;
    }
    // The cursor itself is not recorded, so two different custom cursors give the same line.
    bool SetCustomCursor(const OVCursor&) override {
      p_->log.push_back("Custom cursor");
      return true;
    }

   private:
    RecordingPlatform* p_;
  };
  class FilesImp : public details::OVLinFileManagerImp {
   public:
    FilesImp(RecordingPlatform* p, OVFileManager* owner) : OVLinFileManagerImp(owner), p_(p) {}
    bool GetFileForOpening(const std::string& prompt, const OVFileFilterList& filters,
                           const OVFile*, OVFile& file, int32_t& accepted, OVWindow*,
                           const OVFileAcceptPredicate& predicate) override {
      // Recorded before the files are looked at, so a dialog that fails appears in the log too.
      Record("OpenDialog", prompt, "", filters, predicate);
      OVFileList files = Offered(predicate, true);
      // On this path neither file nor accepted is written.
      if (files.empty()) return false;
      file = files.front();
      accepted = p_->dialogAccepted;
      return true;
    }
    bool GetFilesForOpening(const std::string& prompt, const OVFileFilterList& filters,
                            const OVFile*, OVFileList& files, int32_t& accepted, OVWindow*,
                            const OVFileAcceptPredicate& predicate) override {
      Record("OpenFilesDialog", prompt, "", filters, predicate);
      // Overwrites the caller's list even when the dialog then fails, in which case it is left
      // empty.
      files = Offered(predicate, false);
      if (files.empty()) return false;
      accepted = p_->dialogAccepted;
      return true;
    }
    bool GetFileForSaving(const std::string& prompt, const std::string& defaultName,
                          const std::string& defaultExtension, const OVFileFilterList& filters,
                          OVFile& file, int32_t& accepted, OVWindow*, const void*) override {
      // The name and the extension share one field, joined by a bar. The empty predicate also
      // clears lastPredicate.
      Record("SaveDialog", prompt, defaultName + "|" + defaultExtension, filters, {});
      // No predicate applies when saving, so the answer is the first path that can be made into a
      // file.
      OVFileList files = Offered({}, true);
      if (files.empty()) return false;
      file = files.front();
      accepted = p_->dialogAccepted;
      return true;
    }
    bool RevealFile(const OVFile& file) override {
      std::string path;
      // The path is logged as the file gives it back, which need not be spelled as in dialogFiles.
      file.GetFullPath(path);
      p_->log.push_back("Reveal " + path);
      return true;
    }
    bool ChooseFolder(const std::string& prompt, OVFile& folder, int32_t& accepted,
                      OVWindow*) override {
      p_->log.push_back("ChooseFolder " + prompt);
      // The empty check has to come first, because front() on an empty vector is undefined. Only
      // the first path is tried: if it cannot be made into a folder, the dialog fails and does not
      // go on to the next.
      if (p_->dialogFiles.empty() ||
          CreateFolderFromPath(p_->dialogFiles.front(), folder, false) != 0)
        return false;
      accepted = p_->dialogAccepted;
      return true;
    }

   private:
    // Builds one log line: prompt "Save", name "a|txt" and one filter described as "Text" give
    // "SaveDialog Save|a|txt|Text;|". With a predicate the line ends in "|check".
    void Record(const char* kind, const std::string& prompt, const std::string& name,
                const OVFileFilterList& filters, const OVFileAcceptPredicate& predicate) {
      std::string line = std::string(kind) + " " + prompt + "|" + name + "|";
      for (const OVFileFilterItem& f : filters) line += f.GetDescription() + ";";
      line += predicate ? "|check" : "|";
      p_->log.push_back(line);
      // A copy, so a test can call it after the dialog has returned; whatever it captured by
      // reference must still be alive then.
      p_->lastPredicate = predicate;
    }
    // Turns dialogFiles into the files the user could pick, in order. With paths a, b and c and a
    // predicate that rejects a, first set gives b alone, and first not set gives b and c.
    OVFileList Offered(const OVFileAcceptPredicate& predicate, bool first) {
      OVFileList files;
      for (const std::string& path : p_->dialogFiles) {
        OVFile file;
        // A result other than 0 means that the path could not be made into a file; it is passed
        // over and the next one is tried.
        if (CreateFileFromPath(path, file, false) != 0) continue;
        // The predicate gets the address of a local, so it must not keep the pointer after it
        // returns.
        if (predicate && !predicate(&file)) continue;
        files.push_back(file);
        if (first) break;
      }
      return files;
    }
    RecordingPlatform* p_;
  };
  class ScannerImp : public details::OVFolderScannerImp {
   public:
    ScannerImp(RecordingPlatform* p, OVFolderScanner* owner) : OVFolderScannerImp(owner), p_(p) {}
    // The folder passed in is ignored: scanFiles is offered whatever folder was asked for, and
    // flags is only logged.
    bool ScanFolder(uint32_t flags, const OVFile&,
                    const OVFolderScanPredicate& predicate) override {
      p_->log.push_back("Scan " + std::to_string(flags));
      for (const std::string& path : p_->scanFiles) {
        OVFile file;
        // Goes through the singleton manager because the scanner has no path conversion of its
        // own. Paths that fail are skipped and not offered.
        if (OVFileManager::Instance()->CreateFileFromPath(path, file, false) != 0) continue;
        // A false answer ends the scan: with a, b and c and a false at b, c is not offered. The
        // scan still reports success, so stopping early is not an error.
        if (predicate && !predicate(file)) break;
      }
      return true;
    }

   private:
    RecordingPlatform* p_;
  };
  class MessageBoxImp : public details::OVMessageBoxImp {
   public:
    explicit MessageBoxImp(RecordingPlatform* p) : p_(p) {}
    // Joins the arguments with bars and leaves an empty field for a missing button: type 1 with OK
    // and Cancel, default 1 and cancel 2 gives "MessageBox 1|Title|Message|OK|Cancel||1|2". It
    // returns at once and waits for no one.
    int32_t Show(int32_t type, const std::string& title, const std::string& message,
                 const std::string& b1, const std::string& b2, const std::string& b3,
                 int32_t defaultButton, int32_t cancelButton) override {
      p_->log.push_back("MessageBox " + std::to_string(type) + "|" + title + "|" + message + "|" +
                        b1 + "|" + b2 + "|" + b3 + "|" + std::to_string(defaultButton) + "|" +
                        std::to_string(cancelButton));
      return p_->chooseButton ? p_->chooseButton(title, b1, b2) : p_->messageBoxAnswer;
    }

   private:
    RecordingPlatform* p_;
  };
};

}  // namespace Orvane::recording
