// ngRenderer: the OpenGL renderer of one network view: the view transform (pan and zoom of the
// network plane, the canvas size), colours, fonts and icons, the engine's geometric answers
// (node and port boxes, port positions, visibility), the framing animation, and the drawing of
// texts, nodes, ports, links and panels.
#pragma once

#include <cstddef>
#include <memory>

#include "lvlib/networkview/ng_box.h"
#include "lvlib/networkview/ng_link.h"
#include "nxlib/foundation/vector.h"

class FTFont;
class FTGLFonts;
class ngClient;
class ngNode;
class ngNodeCollection;
class ngNodeController;
class nxBase;
struct ngFrameLook;

namespace Orvane {
class OVBitmapOpenGLTexture;
}

class ngRenderer {
 public:
  // Slots of the font holder beyond the three fixed sizes.
  static constexpr int kTitleFontSlot = 3;
  static constexpr int kLabelFontSlot = 4;
  static constexpr int kFrameTitleFontSlot = 5;
  static constexpr int kNoteFontSlot = 6;

  // Colours from the preferences.
  ngRenderer();
  ~ngRenderer();
  ngRenderer(const ngRenderer&) = delete;
  ngRenderer& operator=(const ngRenderer&) = delete;

  // None owned. Makes the fonts of the kind the preferences ask for.
  void Init(ngClient* client, ngNodeCollection* collection, ngNodeController* controller);
  ngClient* GetClient() const { return client_; }
  ngNodeCollection* GetCollection() const { return collection_; }
  ngNodeController* GetController() const { return controller_; }

  // A new holder of texture fonts (true) or bitmap fonts replaces the current one.
  void ReloadFonts(const bool& useTextureFonts);
  // What the view calls when the preferences change: the colours and the fonts again.
  void SetTextAntialiased(bool on);
  bool IsTextAntialiased() const { return textureFonts_; }
  // Draws with the given holder from now on; its kind decides how labels are placed.
  void SetFonts(std::shared_ptr<FTGLFonts> fonts);
  const std::shared_ptr<FTGLFonts>& GetFonts() const { return fonts_; }
  // The font of a holder slot, null without one.
  FTFont* GetFont(int slot) const;

  // Background and connection colours from the preferences; the background's tone, shared by
  // every renderer.
  void ApplyPreferenceColours();
  const nxFCol& GetBackgroundColour() const { return background_; }
  const nxFCol& GetConnectionColour() const { return connection_; }
  const nxFCol& GetPanelColour() const { return panel_; }
  static bool IsBackgroundDark();
  static bool IsBackgroundLight();

  // The circular-link icon and the animated badge, made once a network view has a context.
  void LoadIcons();
  // With the GL context current, just before the renderer goes: textures and fonts go.
  void ReleaseGLResources();
  // For drawing without a GL context: the textures LoadIcons would have made.
  void SetIconTexturesForTesting(std::unique_ptr<Orvane::OVBitmapOpenGLTexture> icon,
                                 std::unique_ptr<Orvane::OVBitmapOpenGLTexture> badge);

  // Stores the canvas size in pixels; with apply and a positive size also sets the viewport
  // and a projection with the origin at the canvas centre.
  void SetViewport(int width, int height, bool apply);
  int GetViewportWidth() const { return viewportWidth_; }
  int GetViewportHeight() const { return viewportHeight_; }

  // Pixels per network unit.
  double GetZoom() const { return zoom_; }
  void SetZoom(double zoom) { zoom_ = zoom; }
  // The network point shown at the canvas centre.
  const nxVector& GetPan() const { return pan_; }
  void SetPan(const nxVector& pan) { pan_ = pan; }

  // Pixels have their origin at the canvas's bottom left, y up; z is the pan's.
  nxVector ScreenToWorld(double x, double y) const;
  nx2Vector WorldToScreen(double x, double y, double z) const;
  // The node's size in whole pixels.
  int GetNodeScreenWidth(const ngNode& item) const;
  int GetNodeScreenHeight(const ngNode& item) const;

  static ngBox GetNodeBox(const ngNode& item);
  // Frames and notes are picked by the 20-unit band below their top edge; others whole.
  static ngBox GetNodeHitBox(const ngNode& item);
  // Inputs sit above the top edge, outputs below the bottom edge; near moves the point to
  // the edge. Targets and sources without an item sit along the canvas's bottom and top.
  nxVector GetInputPortPosition(const ngLinkTarget& target, bool near) const;
  nxVector GetOutputPortPosition(const ngLinkSource& source, bool near) const;
  ngBox GetInputPortBox(const ngLinkTarget& target) const;
  ngBox GetOutputPortBox(const ngLinkSource& source) const;
  // Whether any of the node, or of the 15 units above and below it for the ports, is on the
  // canvas.
  bool IsNodeVisible(const ngNode& item) const;

  // Questions about the node an item stands for; false without one.
  bool HasChildren(ngNode* item) const;
  bool IsNodeAnimated(ngNode* item) const;
  // The input's link comes from a node of another group.
  bool IsInputLinkedFromOutside(ngNode* item, int input) const;
  // A node of another group, not the node's own group, reads the output.
  bool IsOutputLinkedOutside(ngNode* item, int output) const;

  void SetDragLine(const nxVector& from, const nxVector& to, bool accept, bool reject,
                   bool circular);
  void ClearDragLine() { dragLineShown_ = false; }
  bool IsDragLineShown() const { return dragLineShown_; }

  // Shared by every renderer: node titles are cut to fit with "...".
  static void SetClipNodeText(bool on);
  static bool GetClipNodeText();

  // Starts a view animation towards the box with margins in pixels; a time constant of 1000
  // arrives at the next step.
  void AnimateTo(const ngBox& box, float left, float bottom, float right, float top,
                 float timeConstant, float maxZoom);
  // One step: pan and zoom decay towards the target and the client hears of both.
  void AnimateStep();
  bool IsAnimating() const { return animating_; }
  void StopAnimation() { animating_ = false; }
  const nxVector& GetAnimationTargetPan() const { return targetPan_; }
  float GetAnimationTargetZoom() const { return targetZoom_; }

  // Text with the holder's fixed fonts (10, 12 and 18 points) or any font; x and y in units of
  // the current frame, widths in pixels; nothing, or 0, without a font.
  void DrawSmallText(const char* text, float x, float y, float scale) const;
  void DrawMediumText(const char* text, float x, float y, float scale) const;
  void DrawLargeText(const char* text, float x, float y, float scale) const;
  void DrawTextWithFont(FTFont* font, const char* text, float x, float y, float scale) const;
  float GetSmallTextWidth(const char* text) const;
  float GetMediumTextWidth(const char* text) const;
  float GetLargeTextWidth(const char* text) const;
  float GetTextWidth(FTFont* font, const char* text) const;
  void DrawSmallTextTruncated(const char* text, int maxWidth, float x, float y, float scale) const;
  void DrawMediumTextTruncated(const char* text, int maxWidth, float x, float y, float scale) const;
  void DrawLargeTextTruncated(const char* text, int maxWidth, float x, float y, float scale) const;
  // The text from character skip on, or, when the whole text is not strictly narrower than
  // maxWidth, as many characters as fit before "..." (nothing when that is fewer than skip).
  void DrawTextTruncated(FTFont* font, const char* text, size_t& skip, int maxWidth, float x,
                         float y, float scale) const;
  // A label at a point size of at least 5, its left end (or centre) at x and centred in the
  // box from y up to boxHeight pixels; screenX is the pixel x of the frame's origin. Bitmap
  // text cannot start left of the canvas, so leading characters that would are dropped.
  void DrawLabel(const char* text, FTFont* font, bool centre, bool clip, float pointSize, float x,
                 float y, float maxWidth, float boxHeight, float scale, float screenX) const;

  // Node drawing, in the network frame.
  void DrawShadow(float width, float height, float margin, float r, float g, float b, float a,
                  float outerR, float outerG, float outerB) const;
  void DrawBox(const nxFCol& topColour, const nxFCol& bottomColour, bool bevel, bool edges,
               float left, float bottom, float right, float top, float topAlpha,
               float bottomAlpha) const;
  void DrawNode(ngNode* item);
  void DrawGroupNode(ngNode* item);
  void DrawNoteNode(ngNode* item);
  // The plus-sign box of a node with children; its width in whole pixels.
  int DrawChildrenBox(ngNode* item, float barHeight) const;
  void DrawAnimatedBadge(ngNode* item, float size) const;
  void DrawOutline(ngNode* item) const;

  // The whole view: background, items with their ports and labels, links, the dragged link,
  // the rubber band, the panels of the shown group's inputs and the buttons.
  void Draw();
  void DrawLinks(float alpha);
  void DrawLink(const ngLinkSource& source, const ngLinkTarget& target, float alpha);

 private:
  nxBase* NodeOf(ngNode* item) const;
  void DrawFrameShadows(const ngFrameLook& look) const;
  void DrawPorts(ngNode* item, float labelSize);
  void DrawPanels();
  void DrawOverlay();

  ngClient* client_ = nullptr;
  ngNodeCollection* collection_ = nullptr;
  ngNodeController* controller_ = nullptr;
  bool animating_ = false;
  float timeConstant_ = 0.0f;
  nxVector targetPan_;
  float targetZoom_ = 1.0f;
  bool dragLineShown_ = false;
  nxVector dragStart_, dragEnd_;
  bool dragAccept_ = false, dragReject_ = false, dragCircular_ = false;
  nxVector pan_;
  double zoom_ = 1.0;
  int viewportWidth_ = 100;
  int viewportHeight_ = 100;
  nxFCol background_;
  nxFCol connection_;
  nxFCol panel_{0.7f, 0.7f, 0.7f};
  std::unique_ptr<Orvane::OVBitmapOpenGLTexture> circularIcon_;
  std::unique_ptr<Orvane::OVBitmapOpenGLTexture> animatedBadge_;
  bool textureFonts_ = true;
  std::shared_ptr<FTGLFonts> fonts_;  // shared with the note layouts
};
