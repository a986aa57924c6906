// TFrmMain: the window "Memory Based Learner". A fixed 865 × 374 dialog with the training data
// chart on the left, the learner's response surface on the right, the "New Data" button, the k
// box and the local-model list. Its handlers run the steps of the demonstration workflow
// (app/workflow.hpp); everything it shows is drawn by the library's controls in the Qt host.
#pragma once

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

#include "app/plots.hpp"
#include "app/workflow.hpp"
#include "numio/numio2.hpp"
#include "platform/qt/qthost.hpp"

class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QToolButton;

namespace zyl {

class TFrmMain : public QDialog {
public:
  // The window with every control and component at its stored values; nothing is drawn and no
  // data exist until the window is first shown (FormShow).
  explicit TFrmMain(QWidget* Parent = nullptr);
  ~TFrmMain() override;
  TFrmMain(const TFrmMain&) = delete;
  TFrmMain& operator=(const TFrmMain&) = delete;

  // Client area size, fixed.
  static constexpr int ClientWidth = 865;
  static constexpr int ClientHeight = 374;

  // --- Handlers (bound to the controls' events) ---------------------------------------------
  // First show: new data, plotted and loaded; iso limits 0.5 .. 2.5 step 0.1; the blue-white-red
  // gradient; the response plot takes the chart's ranges and is recalculated.
  void FormShow();
  // New data, new ranges, recalculation; iso limits, gradient, k and model stay.
  void SButNewDataClick();
  // k from NIOk's value (the learner clamps it), then recalculation.
  void NIOkChange();
  // The local model from the list's selected index, then recalculation.
  void CBoxLocModelChange();
  // z := the workflow's estimate at (x, y), Mask 0; where the learner gives no estimate (k not
  // below the row count) z 0.0 and Mask FailedPivotMask, a grey cell. pivx, pivy are not used.
  void CPlotResponseEstimateZVal(TObject* Sender, double x, double y, int pivx, int pivy, double& z,
                                 std::uint8_t& Mask);

  // --- Components and controls ----------------------------------------------------------------
  [[nodiscard]] TQtHost& Host() { return FHost; }
  [[nodiscard]] TDemoWorkflow& Workflow() { return FFlow; }
  [[nodiscard]] TROrovi& RCTrnData() { return FRCTrnData; }
  [[nodiscard]] TContourPlot& CPlotResponse() { return FCPlotResponse; }
  [[nodiscard]] TNumIO2& NIOk() { return FNIOk; }
  [[nodiscard]] QLabel* Label1() const { return FLabel1; }
  [[nodiscard]] QLabel* Label2() const { return FLabel2; }
  [[nodiscard]] QToolButton* SButNewData() const { return FSButNewData; }
  [[nodiscard]] QComboBox* CBoxLocModel() const { return FCBoxLocModel; }
  // The Qt widget that shows one of the three self-drawn controls.
  [[nodiscard]] QWidget* WidgetOf(const TCustomControl& Control) const;

  // The client area as it is drawn now, 865 × 374 pixels.
  [[nodiscard]] QImage Snapshot();
  // Estimates answered so far (1260 per full pass of the response plot).
  [[nodiscard]] long long Estimates() const { return FEstimates; }

  // --- Exploring one's own data (mainform_explore.cpp) ----------------------------------------
  // Loads a training file into the window (membl's reader and rules): marks, ranges, iso range,
  // caption "Memory Based Learner - FILE", a fresh response. A bad file raises cli::EInputError
  // and leaves the window as it was.
  void LoadTraining(const std::string& Path);
  // The same for a drop or Ctrl+O: a bad file shows its error in an information box.
  void LoadTrainingGesture(const std::string& Path);
  // Appends a point (the last row) / removes a row / takes back the last edit, then shows the
  // set without moving the ranges and re-estimates the response.
  void AddTrainingPoint(double X, double Y, double Target);
  void RemoveTrainingPoint(int Row);
  void UndoEdit();
  // Rings the neighbours behind the estimate at world (X, Y) and sets crosshairs on both plots;
  // with Tip, the response plot's tooltip tells position, estimate, model and k.
  void ShowNeighbours(double X, double Y, bool Tip = true);
  void HideNeighbours();
  [[nodiscard]] const TNeighbourView& Neighbours() const { return FNeighbours; }
  // The leave-one-out figures of every k, or null while they are being computed.
  [[nodiscard]] const TBestK* BestK() const { return FBestK.get(); }
  // Writes the window's picture as PNG (Ctrl+S after its file dialog); false when it cannot.
  bool SavePicture(const std::string& Path);
  // Ctrl+C: the window's picture to the clipboard.
  void CopyPicture();

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

private:
  // Puts the client area in the middle of the primary screen.
  void PlaceCentred();
  // The stored layout, with the estimate handler bound.
  void SetUpResponsePlot();
  void SetUpNIOk();
  // Draws the training set as marks in the class colours and fits the chart's ranges.
  void PlotData();
  // The response plot takes the chart's first axes.
  void TakeChartRanges();
  // CPlotResponse.Recalculate, deferred while a pass is running: the running pass yields to the
  // event loop, so a handler may ask for a new pass in the middle of one; that request runs as
  // one more full pass once the current one has ended, so the last input always wins.
  void Recalculate();

  TQtHost FHost;  // first: the controls use it until they are gone
  TDemoWorkflow FFlow;
  TROrovi FRCTrnData;
  TContourPlot FCPlotResponse;
  TNumIO2 FNIOk;
  QLabel* FLabel1;
  QLabel* FLabel2;
  QToolButton* FSButNewData;
  QComboBox* FCBoxLocModel;
  TQtControlWidget* FRCTrnDataWidget;
  TQtControlWidget* FCPlotResponseWidget;
  TQtControlWidget* FNIOkWidget;
  bool FInPass = false;
  bool FPassRequested = false;
  long long FEstimates = 0;

  // Exploring (mainform_explore.cpp).
  void SetUpExploring();
  void TrainingChartMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void ResponseMouseMoveInChart(bool InChart, TShiftState Shift, double X, double Y);
  // After any change of the set: marks (ranges kept), response, neighbours, leave-one-out.
  void TrainingSetEdited();
  // The caption, the k box's tooltip and the leave-one-out run for the current set and model.
  void UpdateCaption();
  void UpdateKTip();
  void StartBestK();
  TNeighbourView FNeighbours{FFlow, FRCTrnData, FCPlotResponse};
  std::shared_ptr<const TBestK> FBestK;
  unsigned FBestKRun = 0;
  TBestKJob FBestKJob;  // last: stopped and joined before anything it reports to goes
};

// The "New Data" glyph: one bitmap of two 16 × 16 images side by side, normal then disabled;
// its bottom-left pixel is the transparent colour.
[[nodiscard]] TBitmap NewDataGlyph();

}  // namespace zyl
