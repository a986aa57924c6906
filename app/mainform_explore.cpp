// The window as a tool for exploring the learner on one's own data: loading a training file
// (command line, drop, Ctrl+O), editing the points on the training chart, the neighbours behind
// the estimate under the pointer, the leave-one-out figures of every k in the k box's tooltip,
// and the picture to a file or the clipboard. The logic lives in app/workflow and app/plots;
// these are the window's bindings.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QShortcut>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

#include "app/csv.hpp"
#include "app/mainform.hpp"

namespace zyl {
namespace {

// The one local file a drop carries, or "".
std::string DroppedFile(const QMimeData* Data) {
  if (Data == nullptr || !Data->hasUrls() || Data->urls().size() != 1) return {};
  const QUrl url = Data->urls().front();
  return url.isLocalFile() ? url.toLocalFile().toStdString() : std::string();
}

}  // namespace

void TFrmMain::SetUpExploring() {
  setAcceptDrops(true);
  FRCTrnData.OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    TrainingChartMouseDown(Button, Shift, X, Y);
  };
  FCPlotResponse.OnMouseMoveInChart = [this](TObject*, bool InChart, TShiftState Shift, double X, double Y) {
    ResponseMouseMoveInChart(InChart, Shift, X, Y);
  };
  FCPlotResponse.OnMouseLeave = [this](TObject*) { HideNeighbours(); };
  const auto key = [this](QKeyCombination keys, auto action) {
    auto* s = new QShortcut(QKeySequence(keys), this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, action);
  };
  key(Qt::CTRL | Qt::Key_O, [this] {
    const QString file = QFileDialog::getOpenFileName(this, "Open training data", QString(),
                                                      "CSV files (*.csv);;All files (*)");
    if (!file.isEmpty()) LoadTrainingGesture(file.toStdString());
  });
  key(Qt::CTRL | Qt::Key_S, [this] {
    const QString file = QFileDialog::getSaveFileName(this, "Save picture", "membl.png", "PNG images (*.png)");
    if (!file.isEmpty() && !SavePicture(file.toStdString()))
      FHost.ShowMessage("Cannot write \"" + file.toStdString() + "\"");
  });
  key(Qt::CTRL | Qt::Key_C, [this] {
    // A text selected in the focused k box is what Ctrl+C copies there, as the box itself does.
    const int from = std::min(FNIOk.SelStart(), FNIOk.SelEnd()), to = std::max(FNIOk.SelStart(), FNIOk.SelEnd());
    if (FNIOkWidget->hasFocus() && from < to)
      FHost.SetClipboardText(FNIOk.Text().substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
    else
      CopyPicture();
  });
  key(Qt::CTRL | Qt::Key_N, [this] { SButNewDataClick(); });
  key(Qt::CTRL | Qt::Key_Z, [this] { UndoEdit(); });
}

void TFrmMain::LoadTraining(const std::string& Path) {
  FFlow.LoadTrainingFile(Path);  // raises before anything changes
  HideNeighbours();
  ApplyLook(FFlow.Look(), FCPlotResponse);
  PlotTrainingSet(FFlow.MBL1().TrainData(), FCPlotResponse.SurfaceColors(), FFlow.Look(), FRCTrnData, true);
  TakeChartRanges();
  Recalculate();
  UpdateCaption();
  StartBestK();
}

void TFrmMain::LoadTrainingGesture(const std::string& Path) {
  try {
    LoadTraining(Path);
  } catch (const cli::EInputError& e) {
    FHost.ShowMessage(e.what());
  }
}

void TFrmMain::dragEnterEvent(QDragEnterEvent* e) {
  if (!DroppedFile(e->mimeData()).empty()) e->acceptProposedAction();
}

void TFrmMain::dropEvent(QDropEvent* e) {
  const std::string file = DroppedFile(e->mimeData());
  if (file.empty()) return;
  e->acceptProposedAction();
  LoadTrainingGesture(file);
}

// Ctrl+click adds a point of the first target, Ctrl+right-click one of the second; Shift+click
// removes the point nearest the pointer within 6 pixels.
void TFrmMain::TrainingChartMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!InChartArea(FRCTrnData, X, Y)) return;
  const bool ctrl = Shift.Has(ssCtrl), shift = Shift.Has(ssShift);
  if (ctrl && !shift && (Button == TMouseButton::mbLeft || Button == TMouseButton::mbRight)) {
    double x = 0.0, y = 0.0;
    FRCTrnData.PixelToWorld(1, X, Y, x, y);
    AddTrainingPoint(x, y, FFlow.AddTarget(Button == TMouseButton::mbRight));
  } else if (shift && !ctrl && Button == TMouseButton::mbLeft) {
    if (const int row = PointNear(FRCTrnData, FFlow.MBL1().TrainData(), X, Y, 6)) RemoveTrainingPoint(row);
  }
}

void TFrmMain::AddTrainingPoint(double X, double Y, double Target) {
  FFlow.AddPoint(X, Y, Target);
  TrainingSetEdited();
}

void TFrmMain::RemoveTrainingPoint(int Row) {
  FFlow.RemovePoint(Row);
  TrainingSetEdited();
}

void TFrmMain::UndoEdit() {
  if (FFlow.Undo()) TrainingSetEdited();
}

void TFrmMain::TrainingSetEdited() {
  PlotTrainingSet(FFlow.MBL1().TrainData(), FCPlotResponse.SurfaceColors(), FFlow.Look(), FRCTrnData, false);
  Recalculate();
  FNeighbours.Refresh();
  StartBestK();
}

void TFrmMain::ResponseMouseMoveInChart(bool InChart, TShiftState Shift, double X, double Y) {
  const bool button = Shift.Has(ssLeft) || Shift.Has(ssRight) || Shift.Has(ssMiddle);
  if (InChart && !button)
    ShowNeighbours(X, Y);
  else
    HideNeighbours();
}

void TFrmMain::ShowNeighbours(double X, double Y, bool Tip) {
  const TNeighbourhood& n = FNeighbours.Show(X, Y);
  if (!Tip) return;
  const QString text = QString::fromStdString(FFlow.NeighbourhoodText(n));
  FCPlotResponseWidget->setToolTip(text);
  if (FCPlotResponseWidget->underMouse()) QToolTip::showText(QCursor::pos(), text, FCPlotResponseWidget);
}

void TFrmMain::HideNeighbours() {
  FNeighbours.Hide();
  if (FCPlotResponseWidget->toolTip().isEmpty()) return;
  FCPlotResponseWidget->setToolTip(QString());
  QToolTip::hideText();
}

void TFrmMain::UpdateCaption() {
  const std::string& file = FFlow.TrainingFile();
  setWindowTitle(file.empty() ? QString("Memory Based Learner")
                              : "Memory Based Learner - " + QFileInfo(QString::fromStdString(file)).fileName());
}

void TFrmMain::UpdateKTip() { FNIOkWidget->setToolTip(QString::fromStdString(FFlow.BestKText(FBestK.get()))); }

// Every change of the set or the model starts a fresh run; a result that arrives after a newer
// run was started is dropped.
void TFrmMain::StartBestK() {
  FBestK.reset();
  const unsigned run = ++FBestKRun;
  UpdateKTip();
  FBestKJob.Start(FFlow.MBL1(), [this, run](std::shared_ptr<const TBestK> result) {
    QMetaObject::invokeMethod(
        this,
        [this, run, result = std::move(result)] {
          if (run != FBestKRun) return;
          FBestK = result;
          UpdateKTip();
        },
        Qt::QueuedConnection);
  });
}

bool TFrmMain::SavePicture(const std::string& Path) { return Snapshot().save(QString::fromStdString(Path), "PNG"); }

void TFrmMain::CopyPicture() { QApplication::clipboard()->setImage(Snapshot()); }

}  // namespace zyl
