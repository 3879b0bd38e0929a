/*
 * Opens the chart parameter dialogs for the command ids it owns. Once a dialog closes Accepted, it
 * brings the charts up to date. The ratio and range dialogs take their chart index from which of
 * their two ids ran. The averages, KD and MACD dialogs first recompute their indicator over the
 * day's bars from the shared settings, then ask the repaint callback for the affected panes. A
 * dialog closed any other way leads to no recompute or repaint.
 */
#include "charts/ParameterCommands.h"

#include "app/TrainerContext.h"
#include "charts/ChartParameters.h"
#include "charts/DlgAvgLine.h"
#include "charts/DlgKDSet.h"
#include "charts/DlgKScale.h"
#include "charts/DlgMACDSet.h"
#include "charts/DlgVolRatio.h"

namespace kestrel {

namespace {

constexpr int32_t kCmdVolumeRatio1 = 32938;
constexpr int32_t kCmdVolumeRatio2 = 32922;
constexpr int32_t kCmdKScale1 = 32945;
constexpr int32_t kCmdKScale2 = 32946;
constexpr int32_t kCmdAverages = 32977;
constexpr int32_t kCmdKDParameters = 33043;
constexpr int32_t kCmdMACDParameters = 33044;

// The repaint callback's index for the analysis pane; the charts are 1 and 2.
constexpr int kAnalysisPane = 3;

}  // namespace

CParameterCommands::CParameterCommands(TrainerContext& context, Prompter& prompter, QWidget& parent,
                                       std::function<void(int)> repaint)
    : ctx_(context), prompter_(prompter), parent_(parent), repaint_(std::move(repaint)) {}

std::vector<int32_t> CParameterCommands::OwnedCommands() const {
  return {kCmdVolumeRatio1, kCmdVolumeRatio2, kCmdKScale1,       kCmdKScale2,
          kCmdAverages,     kCmdKDParameters, kCmdMACDParameters};
}

FrameCommandState CParameterCommands::CommandState(int32_t) const {
  // The same state for every id, owned or not.
  return {true, false, false};
}

void CParameterCommands::RunOwnedCommand(int32_t id) {
  AppSettings& s = ctx_.settings;
  // What a save changed, recomputed over every period's bars.
  auto recompute = [this](IndicatorKind kind) {
    RecomputeIndicatorsAfterChange(*ctx_.day, ctx_.settings, kind);
  };
  switch (id) {
    case kCmdVolumeRatio1:
    case kCmdVolumeRatio2: {
      // Chart index 0 or 1 for the dialog; the repaint callback counts charts from 1, hence chart
      // + 1.
      const int32_t chart = id == kCmdVolumeRatio1 ? 0 : 1;
      // Modal: exec() returns only once the dialog has closed, and the dialog is destroyed at the
      // end of the case.
      CDlgVolRatio dialog(chart, s, prompter_, &parent_);
      if (dialog.exec() == QDialog::Accepted) repaint_(chart + 1);
      break;
    }
    case kCmdKScale1:
    case kCmdKScale2: {
      const int32_t chart = id == kCmdKScale1 ? 0 : 1;
      CDlgKScale dialog(chart, s, prompter_, &parent_);
      if (dialog.exec() == QDialog::Accepted) repaint_(chart + 1);
      break;
    }
    case kCmdAverages: {
      CDlgAvgLine dialog(s, prompter_, &parent_);
      if (dialog.exec() != QDialog::Accepted) break;
      // Averages are drawn on both charts, so both repaint after the recompute.
      recompute(IndicatorKind::MovingAverages);
      repaint_(1);
      repaint_(2);
      break;
    }
    case kCmdKDParameters: {
      CDlgKDSet dialog(s, prompter_, &parent_);
      if (dialog.exec() != QDialog::Accepted) break;
      // Recomputed before the repaint, so the pane draws with the new parameters.
      recompute(IndicatorKind::KD);
      repaint_(kAnalysisPane);
      break;
    }
    case kCmdMACDParameters: {
      CDlgMACDSet dialog(s, prompter_, &parent_);
      if (dialog.exec() != QDialog::Accepted) break;
      recompute(IndicatorKind::MACD);
      repaint_(kAnalysisPane);
      break;
    }
    default: break;
  }
}

}  // namespace kestrel
