// The animation editors' pane base: controller, item list and rows, scroll row.
#include "lvlib/animation/anim_editor_pane.h"

#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/mainwindow/application_window.h"
#include "nxlib/nodes/base.h"
#include "orvane/lists/hierarchic_list.h"

namespace {

// Component rows' names by parameter type.
const char* const kVectorNames[] = {"X", "Y", "Z"};
const char* const kColourNames[] = {"Red", "Green", "Blue"};

}  // namespace

int apAnimComponentRows(nxBase* node, int paramIndex) {
  const int components = node->NumParamComponents(paramIndex);
  return components > 1 ? components : 0;
}

apAnimEditorPane::apAnimEditorPane(std::shared_ptr<apAnimationController> controller,
                                   const Orvane::OVRect& bounds, Orvane::OVWindow& window)
    : OVPane(bounds, window, 0), controller_(std::move(controller)) {}

apAnimEditorPane::~apAnimEditorPane() {
  rows_.clear();
  controller_.reset();
}

double apAnimEditorPane::StartFrame() const { return controller_ ? controller_->StartFrame() : 1; }

double apAnimEditorPane::EndFrame() const { return controller_ ? controller_->EndFrame() : 100; }

double apAnimEditorPane::CurrentFrame() const {
  return controller_ ? controller_->CurrentFrame() : 1;
}

void apAnimEditorPane::ListenToController() {
  if (controller_) ListenTo(controller_.get());
  ListenTo(LV2Core::Instance());
}

void apAnimEditorPane::DeleteKeys(const std::vector<apAnimKeySelection>& selection,
                                  const bool& cut) {
  if (controller_) controller_->DeleteKeys(selection, cut);
}

apAnimCurveRef apAnimEditorPane::SelectedRowItem() const {
  if (!list_) return apAnimCurveRef();
  auto found = rows_.find(list_->GetSelectedRow());
  return found == rows_.end() ? apAnimCurveRef() : found->second;
}

void apAnimEditorPane::RevealRowOf(const apAnimCurveRef& item) {
  for (const auto& [row, ref] : rows_)
    if (ref == item) {
      list_->RevealRow(row, 1);
      return;
    }
}

void apAnimEditorPane::AnswerFrameRangeQuery(Orvane::OVMessage& message) const {
  if (auto* range = static_cast<double*>(message.GetData())) {
    range[0] = EndFrame();
    range[1] = StartFrame();
  }
}

void apAnimEditorPane::AppendItemRows() {
  for (const auto& [node, params] : controller_->GetAnimatedParams().GetEntries()) {
    if (!node) continue;
    const uint32_t nodeRow = list_->AppendRow();
    list_->SetCellText(listColumn_, nodeRow, node->Name().Str());
    rows_[nodeRow] = apAnimCurveRef(node, -1, -1);
    for (int index : params) {
      const uint32_t paramRow = list_->AppendRowUnder(nodeRow);
      list_->SetCellText(listColumn_, paramRow, node->ParamDisplayName(index).Str());
      const int count = apAnimComponentRows(node, index);
      rows_[paramRow] = apAnimCurveRef(node, index, count ? -2 : 0);
      const char* const* names =
          node->ParamType(index) == kNxParamFCol ? kColourNames : kVectorNames;
      for (int c = 0; c < count; ++c) {
        const uint32_t row = list_->AppendRowUnder(paramRow);
        list_->SetCellText(listColumn_, row, names[c]);
        DecorateComponentRow(row, c);
        rows_[row] = apAnimCurveRef(node, index, c);
      }
    }
  }
}

void apAnimEditorPane::ShowItemRow(const apAnimCurveRef& item) {
  if (!item.node) return;
  if (item.component == -1 && item.paramIndex == -1) {
    for (const auto& [row, ref] : rows_)
      if (ref == item) {
        list_->RevealRow(row, 1);
        list_->SetRowNodeCollapsedState(row, 0, 1);
      }
    return;
  }
  if (item.paramIndex < 1) return;
  const apAnimCurveRef wanted(item.node, item.paramIndex,
                              apAnimComponentRows(item.node, item.paramIndex) ? -2 : 0);
  for (const auto& [row, ref] : rows_)
    if (ref == wanted) {
      list_->RevealRow(row, 1);
      ShowRowItem();
    }
}

void apAnimEditorPane::OpenParamViewOf(nxBase* node) {
  if (apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow())
    main->OpenParamView(node, true, GetOwningWindow());
}
